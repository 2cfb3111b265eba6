/*
 * Pins which prefix paths lead back to a steamapps folder: a pfx folder two levels below
 * compatdata does, the other shapes give nullopt.
 */
#include <gtest/gtest.h>

#include "wine/steam_libraries.h"

namespace fs = std::filesystem;

namespace {

TEST(SteamAppsOfProtonPrefix, OnlyForTheCompatdataShape) {
    using wine::SteamAppsOfProtonPrefix;
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670/pfx"),
              fs::path("/lib/steamapps"));
    // The trailing slash gives the path an empty last component, which must not hide "pfx".
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670/pfx/"),
              fs::path("/lib/steamapps"));
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670"), std::nullopt);
    EXPECT_EQ(SteamAppsOfProtonPrefix("/home/u/.wine"), std::nullopt);
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/other/1222670/pfx"), std::nullopt);
}

}  // namespace
