/*
 * Checks how Steam's text files and folder layout are read: library lists, launch options, Steam's
 * roots under a home folder, and the paths of Proton prefixes and app folders. Most inputs are
 * literals in the tests; the last test reads captured files through CapturedLauncherFile. Damaged
 * or foreign input is expected to give an empty list, the entries before the damage, or nullopt,
 * not an exception. The path tests also feed the module's own built paths back in, so that
 * building and recognising stay in step.
 */
#include <gtest/gtest.h>

#include <vector>

#include "launcher_files.h"
#include "steam/launch_options.h"
#include "steam/libraries.h"

namespace fs = std::filesystem;

namespace {

// One library list and the paths expected from it, in file order. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores and must be unique.
struct Case {
    const char* name;
    std::string vdf;
    std::vector<fs::path> expected;
};

// GoogleTest finds this by argument type and prints the short name in messages instead of the
// struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ParseLibraryFoldersTest : public testing::TestWithParam<Case> {};

TEST_P(ParseLibraryFoldersTest, ListsTheLibraries) {
    EXPECT_EQ(steam::ParseLibraryFolders(GetParam().vdf), GetParam().expected);
}

// The older format puts the path straight under a numbered key, and its other keys, such as
// ContentStatsID, must not count as libraries. Key names match in either case ("PATH"), and a
// condition such as [$LINUX] after a value is skipped. In the unterminated case "/b" has no
// closing quote, so only "/a" remains. The NotAVdf literal is split after \x7f because a hex
// escape takes in all hex digits that follow, and the E of "ELF" is one.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseLibraryFoldersTest,
    testing::Values(
        Case{"CurrentFormat",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
             "\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"123\"\n\t\t\"apps\"\n\t\t{\n"
             "\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/Games/"
             "SteamLibrary\"\n"
             "\t\t\"apps\"\n\t\t{\n\t\t\t\"1222670\"\t\t\"2\"\n\t\t}\n\t}\n}\n",
             {"/home/u/.local/share/Steam", "/mnt/Games/SteamLibrary"}},
        Case{"OlderFormat",
             "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
             "\t\"ContentStatsID\"\t\t\"-42\"\n\t\"1\"\t\t\"/mnt/games\"\n\t\"2\"\t\t\"/media/usb/"
             "Steam\"\n}\n",
             {"/mnt/games", "/media/usb/Steam"}},
        Case{"EscapesCommentsAndConditions",
             "// written by Steam\n\"libraryfolders\" { \"0\" { \"PATH\" \"/mnt/My "
             "\\\"Games\\\"\\\\x\" [$LINUX] } }",
             {"/mnt/My \"Games\"\\x"}},
        Case{"UnterminatedStringKeepsWhatCameBefore",
             "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { \"path\" \"/b",
             {"/a"}},
        Case{"EmptyPathsSkipped", "\"libraryfolders\" { \"0\" { \"path\" \"\" } }", {}},
        Case{"NotAVdf",
             "\x7f"
             "ELF\x02\x01",
             {}},
        Case{"Empty", "", {}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Ubuntu's Steam is a snap: its root lies in the snap's home, after the native and Flatpak ones.
TEST(RootsUnderHome, NativeThenFlatpakThenSnap) {
    const std::vector<fs::path> expected{
        "/home/p/.steam/steam", "/home/p/.local/share/Steam",
        "/home/p/.var/app/com.valvesoftware.Steam/.local/share/Steam",
        "/home/p/snap/steam/common/.local/share/Steam"};
    // Comparing whole vectors checks the order as well as the paths.
    EXPECT_EQ(steam::RootsUnderHome("/home/p"), expected);
}

TEST(SteamAppsOfProtonPrefix, OnlyForTheCompatdataShape) {
    using steam::SteamAppsOfProtonPrefix;
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670/pfx"),
              fs::path("/lib/steamapps"));
    // With a slash at the end, a std::filesystem path has an empty last element, so a plain look
    // at the file name would miss "pfx".
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670/pfx/"),
              fs::path("/lib/steamapps"));
    // The shape must match in full: here "pfx" is missing, and in the last of these three cases
    // the folder above the app id is not "compatdata".
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/compatdata/1222670"), std::nullopt);
    EXPECT_EQ(SteamAppsOfProtonPrefix("/home/u/.wine"), std::nullopt);
    EXPECT_EQ(SteamAppsOfProtonPrefix("/lib/steamapps/other/1222670/pfx"), std::nullopt);
    // The prefix that the module builds for an app is one that it recognises again.
    EXPECT_EQ(SteamAppsOfProtonPrefix(steam::ProtonPrefix("/lib", "1222670")),
              fs::path("/lib") / "steamapps");
}

TEST(LibraryOfAppsFolder, OnlyForALibrarysCommonFolder) {
    using steam::LibraryOfAppsFolder;
    EXPECT_EQ(LibraryOfAppsFolder(fs::path("/lib") / "steamapps" / "common"), fs::path("/lib"));
    // The parent of an app's folder, as the module builds it, must lead back to the same library.
    EXPECT_EQ(LibraryOfAppsFolder(steam::AppFolder("/lib", "Game").parent_path()),
              fs::path("/lib"));
    // One level too deep: a game's own folder is not the common folder. The last case below is one
    // level too short.
    EXPECT_EQ(LibraryOfAppsFolder(fs::path("/lib") / "steamapps" / "common" / "Game"),
              std::nullopt);
    EXPECT_EQ(LibraryOfAppsFolder(fs::path("/lib") / "other" / "common"), std::nullopt);
    EXPECT_EQ(LibraryOfAppsFolder(fs::path("/lib") / "steamapps"), std::nullopt);
}

TEST(SteamLaunchOptionsTest, TheAppsLaunchOptionsInAnAccountsSettings) {
    // Wraps the app entries in the blocks that lead to them in an account's settings. "valve" is
    // in small letters here, while LocalConfigVdf writes "Valve", so the names of the outer blocks
    // must match in either case too.
    const auto config = [](const std::string& apps) {
        return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"valve\"\n\t\t{\n"
               "\t\t\t\"Steam\"\n\t\t\t{\n\t\t\t\t\"apps\"\n\t\t\t\t{\n" +
               apps + "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
    };
    // nullopt means that no launch options were found for the app. In "elsewhere" the app's block
    // stands at the top level, outside the expected blocks, and must not count. In "cut off" the
    // value's quote never closes, so the text read up to there is dropped instead of being
    // returned as half an option.
    const struct {
        const char* name;
        std::string vdf;
        std::optional<std::string> options;
    } cases[] = {
        {"set", config("\"1222670\" { \"LaunchOptions\" \"A=\\\"1\\\" %command%\" }\n"),
         std::string("A=\"1\" %command%")},
        {"key case", config("\"1222670\" { \"launchoptions\" \"%command%\" }\n"),
         std::string("%command%")},
        {"another app", config("\"1222671\" { \"LaunchOptions\" \"X=1 %command%\" }\n"),
         std::nullopt},
        {"none", config("\"1222670\" { \"LastPlayed\" \"1\" }\n"), std::nullopt},
        {"elsewhere", "\"1222670\" { \"LaunchOptions\" \"X=1 %command%\" }", std::nullopt},
        {"cut off", config("\"1222670\" { \"LaunchOptions\" \"X=1").substr(0, 160), std::nullopt},
        {"empty", "", std::nullopt},
    };
    // EXPECT lets the loop go on after a failure, and the name tells which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(steam::ParseLaunchOptions(c.vdf, "1222670"), c.options) << c.name;
}

// Steam's files as Steam wrote them: the library list of Windows Steam saved again with CR LF,
// the format before 2021, and an account's settings with other apps and escaped quotes, once
// whole and once cut short while Steam wrote it.
TEST(CapturedSteamFiles, ReadAsSteamWroteThem) {
    // The expected paths hold single backslashes, doubled here only for C++.
    EXPECT_EQ(steam::ParseLibraryFolders(CapturedLauncherFile("steam/libraryfolders-crlf.vdf")),
              (std::vector<fs::path>{"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}));
    EXPECT_EQ(steam::ParseLibraryFolders(CapturedLauncherFile("steam/libraryfolders-old.vdf")),
              (std::vector<fs::path>{"D:\\SteamLibrary", "E:\\Spiele\\Steam"}));
    // The quotes around the overrides must come back plain, without the backslashes that escape
    // them in the file.
    EXPECT_EQ(steam::ParseLaunchOptions(CapturedLauncherFile("steam/localconfig.vdf"), "1222670"),
              std::string("PROTON_USE_WINED3D=1 WINEDLLOVERRIDES=\"d3d11=b;dxgi=n\" %command% "
                          "-nointro"));
    EXPECT_EQ(steam::ParseLaunchOptions(CapturedLauncherFile("steam/localconfig-truncated.vdf"),
                                        "1222670"),
              std::nullopt);
}

}  // namespace
