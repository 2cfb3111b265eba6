// The drive scan over the real drives of a Wine prefix. scripts/test-windows adds the
// drives A:, D: and E: (folders) and F: (a drive whose folder is missing, like a card reader
// without a card) to the prefix; the tests put the game's folders on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_directories.h"
#include "launcher_files.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "wine_machine.h"

namespace fs = std::filesystem;

namespace {

const fs::path Executable = fs::path("Game") / "Bin" / "TS4_x64.exe";

class WineDrives : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TestDrivesPresent())
            << "drives A:, D:, E: and F: are missing; run the suite through scripts/test-windows";
        ClearTestDrives();
    }
    void TearDown() override { ClearTestDrives(); }

    // Removes the candidates' and libraries' top folders from the folder drives, whatever an
    // earlier test or run left in them.
    static void ClearTestDrives() {
        for (const char* root : {"A:\\", "D:\\", "E:\\"}) {
            for (const fs::path& candidate : InstallDirectoryCandidates()) {
                fs::remove_all(fs::path(root) / *candidate.begin());
            }
            for (const fs::path& candidate : LibraryDirectoryCandidates()) {
                fs::remove_all(fs::path(root) / *candidate.begin());
            }
            fs::remove_all(fs::path(root) / SteamGames);
        }
    }

    static constexpr const char* SteamGames = "Steam Games";

    ScopedGameRegistryKey m_noRegistryValue;
    ScopedSteamRegistryKeys m_noSteam;
};

TEST_F(WineDrives, DriveOrderComesBeforeCandidateOrder) {
    WriteFile(fs::path("D:\\Games\\The Sims 4") / Executable, "");
    WriteFile(fs::path("E:\\Program Files\\EA Games\\The Sims 4") / Executable, "");
    const auto found = ScanDrivesForInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "D:\\Games\\The Sims 4\\");
}

TEST_F(WineDrives, CandidateWithoutTheGameIsPassedOver) {
    fs::create_directories("D:\\Games\\The Sims 4\\Game\\Bin");
    WriteFile(fs::path("E:\\Program Files (x86)\\Origin Games\\The Sims 4") / Executable, "");
    const auto found = ScanDrivesForInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "E:\\Program Files (x86)\\Origin Games\\The Sims 4\\");
}

// A: is never looked at, and the drive without its folder (F:) neither stops the scan nor
// counts as a find.
TEST_F(WineDrives, FloppyDriveAndEmptyDriveGiveNothing) {
    WriteFile(fs::path("A:\\Program Files\\EA Games\\The Sims 4") / Executable, "");
    const auto found = ScanDrivesForInstallDirectory();
    EXPECT_FALSE(found.has_value()) << PathText(*found);
}

TEST_F(WineDrives, WithoutRegistryValueTheScanFindsTheGame) {
    WriteFile(fs::path("E:\\Games\\The Sims 4") / Executable, "");
    const auto found = FindInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "E:\\Games\\The Sims 4\\");
}

TEST_F(WineDrives, SecondPassFindsASteamLibraryAtTheRootOfD) {
    WriteFile(fs::path("D:\\SteamLibrary\\steamapps\\common\\The Sims 4") / Executable, "");
    EXPECT_FALSE(ScanDrivesForInstallDirectory().has_value());
    const auto found = FindInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "D:\\SteamLibrary\\steamapps\\common\\The Sims 4\\");
}

// Steam in a folder of the player's choice, named by the machine's key or the player's, and
// its list of libraries with one on D: that holds the game.
TEST_F(WineDrives, SteamLibraryThatSteamsListNamesIsFound) {
    struct Case {
        const char* name;
        std::vector<std::string> reg;  // reg.exe arguments that name Steam's folder
    };
    const Case cases[] = {
        {"machine",
         {"add", "HKLM\\SOFTWARE\\Valve\\Steam", "/v", "InstallPath", "/d", "C:\\KWOB Steam", "/f",
          "/reg:32"}},
        {"user",
         {"add", "HKCU\\Software\\Valve\\Steam", "/v", "SteamPath", "/d", "c:/kwob steam", "/f"}},
    };
    const fs::path steam = "C:\\KWOB Steam";
    const ScopedRemoval removal{steam};
    WriteFile(steam / "steamapps" / "libraryfolders.vdf",
              LibraryFoldersVdf({"C:\\KWOB Steam", "D:\\Steam Games"}));
    WriteFile(fs::path("D:\\Steam Games\\steamapps\\common\\The Sims 4") / Executable, "");
    EXPECT_FALSE(FindInstallDirectory().has_value()) << "no Steam in the registry";
    for (const Case& c : cases) {
        const ScopedSteamRegistryKeys noSteam;
        ASSERT_EQ(RunReg(c.reg), 0) << c.name;
        const auto found = FindInstallDirectory();
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(PathText(*found), "D:\\Steam Games\\steamapps\\common\\The Sims 4\\") << c.name;
    }
}

// The Epic Games Store's folder is tried last, after the second pass.
TEST_F(WineDrives, EpicFolderIsFoundWhenNothingElseIs) {
    WriteFile(fs::path("E:\\Program Files\\Epic Games\\TheSims4") / Executable, "");
    const auto found = FindInstallDirectory();
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(PathText(*found), "E:\\Program Files\\Epic Games\\TheSims4\\");
    WriteFile(fs::path("E:\\Origin Games\\The Sims 4") / Executable, "");
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "E:\\Origin Games\\The Sims 4\\");
}

const char* const SteamUninstallKey =
    "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 1222670";

// Deletes Steam's uninstall entry of the game in both views now and again when it goes.
struct ScopedSteamUninstallEntry {
    ScopedSteamUninstallEntry() { Clear(); }
    ~ScopedSteamUninstallEntry() { Clear(); }
    static void Clear() {
        for (const char* view : {"/reg:32", "/reg:64"})
            RunReg({"delete", SteamUninstallKey, "/f", view});
    }
};

// Steam's uninstall entry, after the Steam libraries and before the second pass: the 32-bit
// view's when it holds the game, else the 64-bit view's.
TEST_F(WineDrives, SteamUninstallEntryIsTriedInBothViews) {
    const ScopedSteamUninstallEntry entry;
    WriteFile(fs::path("D:\\Steam Games\\steamapps\\common\\The Sims 4") / Executable, "");
    WriteFile(fs::path("E:\\Origin Games\\The Sims 4") / Executable, "");
    ASSERT_EQ(RunReg({"add", SteamUninstallKey, "/v", "InstallLocation", "/d", "D:\\Nowhere", "/f",
                      "/reg:32"}),
              0);
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "E:\\Origin Games\\The Sims 4\\")
        << "an entry without the game does not count";
    ASSERT_EQ(RunReg({"add", SteamUninstallKey, "/v", "InstallLocation", "/d",
                      "D:\\Steam Games\\steamapps\\common\\The Sims 4", "/f", "/reg:64"}),
              0);
    EXPECT_EQ(PathText(FindInstallDirectory().value()),
              "D:\\Steam Games\\steamapps\\common\\The Sims 4");
}

}  // namespace
