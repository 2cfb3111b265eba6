// The launchers' own files read alone: what each launcher's format names as a prefix.
#include <gtest/gtest.h>

#include "wine/prefix_candidates.h"

namespace fs = std::filesystem;

namespace {

// A leading ~ becomes the given home, while absolute paths stay as they are. YAML quotes come off
// and the blank inside them is kept.
TEST(LauncherFiles, PrefixesAsTheLaunchersWriteThem) {
    const fs::path home = "/home/player";
    EXPECT_EQ(wine::LutrisGamePrefix("game:\n  prefix: ~/Games/ea-app\n", home),
              home / "Games/ea-app");
    EXPECT_EQ(wine::LutrisGamePrefix("game:\n  prefix: '/g/ea app'\n", home),
              fs::path("/g/ea app"));
    EXPECT_EQ(wine::LutrisGamePrefix("prefix: /g\n", home), std::nullopt) << "only the game's";
    // Prefixes come back in the order of the file.
    EXPECT_EQ(wine::HeroicGamePrefixes(
                  "{\"a\": {\"winePrefix\": \"~/P/a\"}, \"b\": {\"winePrefix\": \"/P/b\"}}", home),
              (std::vector<fs::path>{home / "P/a", "/P/b"}));
    // A winePrefix outside any game counts too, unlike Lutris' top-level prefix above.
    EXPECT_EQ(wine::HeroicGamePrefixes("{\"winePrefix\": \"/P/top\"}", home),
              (std::vector<fs::path>{"/P/top"}));
}

}  // namespace
