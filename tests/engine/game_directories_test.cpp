/*
 * Checks how the game's installation folder and the user's documents folder are found, using
 * temporary folders and a fake platform in place of the real machine. A test builds folders on
 * disk, fills the fake with drives, registry values, a locale or a documents folder, and opens a
 * ScopedFakePlatform so that the search functions ask the fake. Paths with drive letters reach the
 * temporary folders through the fake's drives. Single sources are tested alone, and one test runs
 * the whole search over each combination of places, which pins the order of the sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "game_directories.h"
#include "install.h"
#include "launcher_files.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// An empty executable is enough, because the validity check looks for the entry and not for its
// content. WriteFile has to create the parent folders, as nothing else does.
void MakeGameFolder(const fs::path& folder) {
    WriteFile(folder / "Game" / "Bin" / "TS4_x64.exe", "");
}

// Both markers are needed for a valid documents folder; leaving out Options.ini makes one that the
// search passes over.
void MakeDocumentsFolder(const fs::path& folder) {
    fs::create_directories(folder / "Mods");
    WriteFile(folder / "Options.ini", "");
}

class GameDirectoriesTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so neither the folder nor the fake carries
    // state from one test to the next. Tests that loop over cases often declare their own local
    // pair, and a local `fake` hides this one.
    TempDir temp;
    FakePlatform fake;
};

TEST_F(GameDirectoriesTest, InstallDirectoryIsValidWhenTheExecutableIsThere) {
    EXPECT_FALSE(IsValidInstallDirectory(temp.path()));
    fs::create_directories(temp / "Game" / "Bin");
    EXPECT_FALSE(IsValidInstallDirectory(temp.path()));
    // A folder with the executable's name, not a file: the check must accept it, so it tests
    // existence alone.
    fs::create_directories(temp / "Game" / "Bin" / "TS4_x64.exe");
    EXPECT_TRUE(IsValidInstallDirectory(temp.path())) << "an entry of any kind counts";
}

TEST_F(GameDirectoriesTest, DocumentsDirectoryNeedsBothMarkers) {
    struct Case {
        bool mods, options, valid;
    };
    // The full truth table of the two markers. Mods is written as a plain file here, so the check
    // must not insist on a folder.
    for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                          Case{false, true, false}, Case{true, true, true}}) {
        TempDir dir;
        if (c.mods) WriteFile(dir / "Mods", "a file named Mods counts");
        if (c.options) WriteFile(dir / "Options.ini", "");
        EXPECT_EQ(IsValidDocumentsDirectory(dir.path()), c.valid) << c.mods << c.options;
    }
}

// The game on drive C: is one the scan would find, while the registry names a folder that does not
// exist. Getting the registry's text back shows both that it comes first and that it is not
// checked on disk.
TEST_F(GameDirectoriesTest, RegistryValueIsReturnedUnvalidatedAndWinsOverTheScan) {
    MakeGameFolder(temp / "C" / "Program Files" / "EA Games" / "The Sims 4");
    fake.drives['C'] = temp / "C" / "";
    // The two bytes \xc3\xbc are one letter in UTF-8, so the comparison below also covers the
    // conversion from registry text to a path and back.
    fake.SetInstallDirValue("D:\\Nowhere\\J\xc3\xbcrgen");
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(FindInstallDirectory().value()), "D:\\Nowhere\\J\xc3\xbcrgen");
    // 260 bytes hold 130 UTF-16 units, which leaves room for 129 units of text and the terminating
    // NUL.
    EXPECT_EQ(fake.lastRegistryBufferBytes, 260u);
}

TEST_F(GameDirectoriesTest, RegistryTextEndsAtTheFirstNulOrTheData) {
    const std::string text = std::string("C\0:\0\\\0", 6);
    // Adds a NUL unit and then an X, 10 bytes in all; the X lies behind the end of the text and
    // must not show up in the path.
    fake.installDirValue = text + std::string("\0\0X\0", 4);
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(ReadRegistryInstallDirectory().value()), "C:\\");
    fake.installDirValue = text;  // no terminating NUL
    EXPECT_EQ(PathText(ReadRegistryInstallDirectory().value()), "C:\\");
}

// The drive letter outranks the candidate: D: wins with a later candidate, Games, although E:
// holds the first one. C: comes earlier but has no executable, so the scan must go on past it.
TEST_F(GameDirectoriesTest, ScanFindsDriveOrderFirstThenCandidateOrder) {
    MakeGameFolder(temp / "D" / "Games" / "The Sims 4");
    MakeGameFolder(temp / "E" / "Program Files" / "EA Games" / "The Sims 4");
    fs::create_directories(temp / "C" / "Program Files" / "EA Games" / "The Sims 4" / "Game" /
                           "Bin");
    // A complete game on A: would win if the scan started there; the expected result on D: shows
    // that A: is left out.
    MakeGameFolder(temp / "A" / "Program Files" / "EA Games" / "The Sims 4");
    for (char letter : {'A', 'C', 'D', 'E'})
        fake.drives[letter] = temp / std::string(1, letter) / "";
    ScopedFakePlatform scope(fake);
    // The trailing empty part gives the path a final separator. It matters because fs::path treats
    // a path with one and a path without one as different.
    EXPECT_EQ(FindInstallDirectory(), temp / "D" / "Games" / "The Sims 4" / "");
}

TEST_F(GameDirectoriesTest, ScanTriesAllFourCandidates) {
    const fs::path candidates[] = {
        fs::path("Program Files") / "EA Games" / "The Sims 4",
        fs::path("Program Files (x86)") / "Steam" / "steamapps" / "common" / "The Sims 4",
        fs::path("Games") / "The Sims 4",
        fs::path("Program Files (x86)") / "Origin Games" / "The Sims 4",
    };
    // Each candidate is alone on a new drive, so a hit can come from no other candidate. Z: is
    // also the last letter, which shows that the scan reaches the end of the alphabet.
    for (const fs::path& candidate : candidates) {
        TempDir drive;
        MakeGameFolder(drive / candidate);
        // Assigning the whole map also drops the entry of the previous candidate's folder.
        fake.drives = {{'Z', drive.path() / ""}};
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(ScanDrivesForInstallDirectory(), drive.path() / candidate / "");
    }
}

TEST_F(GameDirectoriesTest, NothingFoundIsEmpty) {
    // The drive exists but holds no game, and no registry value is set, so the search runs through
    // to its end and returns an empty optional instead of throwing.
    fake.drives['C'] = temp / "";
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindInstallDirectory(), std::nullopt);
}

// The scope works on the fake itself, so changes made after it is opened are seen by the next
// query. Two failures and one success make three queries; the fourth call returns the remembered
// folder although the fake now names another.
TEST_F(GameDirectoriesTest, DocumentsFolderIsAskedOnceAfterSuccess) {
    ScopedFakePlatform scope(fake);
    EXPECT_THROW(GetUserDocumentsDirectory(), InstallError);
    EXPECT_THROW(GetUserDocumentsDirectory(), InstallError);
    EXPECT_EQ(fake.documentsQueries, 2) << "a failure is not cached";
    fake.documentsFolder = temp.path();
    EXPECT_EQ(GetUserDocumentsDirectory(), temp.path());
    fake.documentsFolder = temp / "other";
    EXPECT_EQ(GetUserDocumentsDirectory(), temp.path());
    EXPECT_EQ(fake.documentsQueries, 3);
}

// The fake starts with a locale, so the call gets past that question and fails on the documents
// folder, which nothing has set.
TEST_F(GameDirectoriesTest, DocumentsFolderFailureMessage) {
    ScopedFakePlatform scope(fake);
    try {
        FindDocumentsDirectory();
        FAIL();
    } catch (const InstallError& error) {
        EXPECT_STREQ(error.what(), "Unable to determine current user's documents directory");
    }
}

const char* const AllGameFolders[] = {"The Sims 4", "Los Sims 4", "Les Sims 4", "Die Sims 4",
                                      "De Sims 4"};

// Every documents folder name is there, so the result shows which one the locale picks.
TEST_F(GameDirectoriesTest, LocaleChoosesTheGameFolder) {
    struct Case {
        const char* locale;
        const char* folder;
    };
    // A two-letter code matches alone or before a hyphen, and the English language name matches
    // only as a whole. Case counts and an underscore does not separate, so "DE", "de_DE" and
    // "German-Swiss" end at the English folder name, like unknown languages and an empty locale.
    const Case cases[] = {
        {"es", "Los Sims 4"},    {"Spanish", "Los Sims 4"},
        {"fr", "Les Sims 4"},    {"French", "Les Sims 4"},
        {"de", "Die Sims 4"},    {"German", "Die Sims 4"},
        {"nl", "De Sims 4"},     {"Dutch", "De Sims 4"},
        {"de-DE", "Die Sims 4"}, {"de-AT", "Die Sims 4"},
        {"fr-CA", "Les Sims 4"}, {"es-ES", "Los Sims 4"},
        {"nl-NL", "De Sims 4"},  {"DE", "The Sims 4"},
        {"de_DE", "The Sims 4"}, {"German-Swiss", "The Sims 4"},
        {"en-US", "The Sims 4"}, {"pt-BR", "The Sims 4"},
        {"", "The Sims 4"},
    };
    for (const Case& c : cases) {
        TempDir docs;
        fake.documentsFolder = docs.path();
        fake.localeName = c.locale;
        for (const char* folder : AllGameFolders)
            MakeDocumentsFolder(docs / "Electronic Arts" / folder);
        // Opened anew for each case, after the fake is filled. The documents folder is remembered
        // after a success, so an answer kept from an earlier case would point into that case's
        // folder.
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(FindDocumentsDirectory(), docs / "Electronic Arts" / c.folder) << c.locale;
    }
}

// The folder follows the game's language, which need not be the system's: when the locale's
// folder fails, "The Sims 4" and then the localized names are tried in table order.
TEST_F(GameDirectoriesTest, FolderUnderAnotherNameThanTheLocalesIsFound) {
    struct Case {
        const char* locale;
        std::vector<const char*> present;  // valid documents folders
        const char* expected;              // "" for none
    };
    // For "fr-CA" with only "De Sims 4" valid, the search tries Les, then The, Los and Les, passes
    // the half-made Die folder and ends at De. In the last case that half-made folder is the only
    // one, so nothing is found.
    const Case cases[] = {
        {"de", {"The Sims 4"}, "The Sims 4"},
        {"de-DE", {"The Sims 4", "Les Sims 4"}, "The Sims 4"},
        {"German", {"Les Sims 4", "De Sims 4"}, "Les Sims 4"},
        {"en-US", {"De Sims 4", "Die Sims 4"}, "Die Sims 4"},
        {"pt-BR", {"Los Sims 4", "Les Sims 4"}, "Los Sims 4"},
        {"fr-CA", {"De Sims 4"}, "De Sims 4"},
        {"fr-CA", {}, ""},
    };
    for (const Case& c : cases) {
        TempDir docs;
        fake.documentsFolder = docs.path();
        fake.localeName = c.locale;
        for (const char* folder : c.present) MakeDocumentsFolder(docs / "Electronic Arts" / folder);
        // The locale's own folder, present but without Options.ini, is passed over.
        fs::create_directories(docs / "Electronic Arts" / "Die Sims 4" / "Mods");
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = FindDocumentsDirectory();
        if (*c.expected == '\0') {
            EXPECT_EQ(found, std::nullopt) << c.locale;
        } else {
            EXPECT_EQ(found, docs / "Electronic Arts" / c.expected) << c.locale;
        }
    }
}

// A missing locale throws a different type from a missing documents folder, and a caller that
// catches InstallError alone will not catch it unless the types are related that way.
TEST_F(GameDirectoriesTest, MissingLocaleIsAPlainRuntimeError) {
    fake.localeName.reset();
    ScopedFakePlatform scope(fake);
    try {
        FindDocumentsDirectory();
        FAIL();
    } catch (const InstallError&) {
        // This handler has to stand before the one for std::runtime_error: the first matching
        // handler is taken, so a derived InstallError would otherwise be accepted unnoticed.
        FAIL() << "not an InstallError";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unable to get system locale?!");
    }
    EXPECT_EQ(fake.documentsQueries, 0) << "the locale is asked first";
}

using platform::RegistryHive;
using platform::RegistryView;

// Each name is made of hive, view, key and value name. The same key in another view is another
// entry for the fake, which lets the tests keep the views apart.
const FakePlatform::RegistryName GameValue32{RegistryHive::LocalMachine, RegistryView::Bits32,
                                             "SOFTWARE\\Maxis\\The Sims 4", "Install Dir"};
// Spells out WOW6432Node because it is read through the program's own view; a 64-bit program finds
// the values of 32-bit programs there.
const FakePlatform::RegistryName SteamInstallPath{RegistryHive::LocalMachine, RegistryView::Own,
                                                  "SOFTWARE\\WOW6432Node\\Valve\\Steam",
                                                  "InstallPath"};
const FakePlatform::RegistryName SteamUserPath{RegistryHive::CurrentUser, RegistryView::Own,
                                               "Software\\Valve\\Steam", "SteamPath"};
const char* const SteamUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 1222670";
const FakePlatform::RegistryName SteamUninstall32{RegistryHive::LocalMachine, RegistryView::Bits32,
                                                  SteamUninstallKey, "InstallLocation"};
// The program's own view plays the part of the 64-bit one; key and value name are the same as for
// the 32-bit view.
const FakePlatform::RegistryName SteamUninstall64{RegistryHive::LocalMachine, RegistryView::Own,
                                                  SteamUninstallKey, "InstallLocation"};

// The ways of finding the installation directory, in the order they are tried.
enum Step {
    // The values double as bit numbers in `present`, from bit 0 for Registry to bit 6 for
    // EpicScan. A new step belongs at its place in the search order before StepCount, with a
    // branch in both PlaceGame and FoundBy.
    Registry,
    Registry32,
    Scan,
    SteamLibrary,
    UninstallEntry,
    SecondScan,
    EpicScan,
    StepCount
};

// Steam in C:\Steam with a library on D:; the game at the place of each step in `present`.
// The registry names folders as the machine's programs see them, on its drives.
void PlaceGame(const TempDir& temp, FakePlatform& fake, unsigned present) {
    for (char letter : {'C', 'D', 'E'}) fake.drives[letter] = temp / std::string(1, letter) / "";
    fake.SetRegistryText(SteamInstallPath, "C:\\Steam");
    // The list is written even when no step holds the game, so Steam is there but its libraries
    // are empty. The first library has no game in any combination, and the search must go on to
    // the second.
    WriteFile(temp / "C" / "Steam" / "steamapps" / "libraryfolders.vdf",
              LibraryFoldersVdf({"C:\\Program Files (x86)\\Steam", "D:\\Games\\Steam"}));
    // X: is not among the fake's drives, and neither is Y: below, so these two values can win only
    // if they are not validated.
    if (present & (1u << Registry)) fake.SetInstallDirValue("X:\\From the registry");
    if (present & (1u << Registry32)) fake.SetRegistryText(GameValue32, "Y:\\From the 32-bit view");
    if (present & (1u << Scan)) MakeGameFolder(temp / "C" / "Games" / "The Sims 4");
    if (present & (1u << SteamLibrary))
        MakeGameFolder(temp / "D" / "Games" / "Steam" / "steamapps" / "common" / "The Sims 4");
    if (present & (1u << UninstallEntry)) {
        // No scan looks in this folder, so it can be found through the uninstall entry alone.
        MakeGameFolder(temp / "C" / "Uninstall" / "The Sims 4");
        fake.SetRegistryText(SteamUninstall32, "C:\\Uninstall\\The Sims 4");
    }
    if (present & (1u << SecondScan)) MakeGameFolder(temp / "E" / "Origin Games" / "The Sims 4");
    // On drive C:, before the second scan's drive E:, which still wins.
    if (present & (1u << EpicScan))
        MakeGameFolder(temp / "C" / "Program Files" / "Epic Games" / "TheSims4");
}

// Scans and Steam libraries return a path with a final separator, while registry and uninstall
// values come back as they were written, without one. The expected paths must keep this
// difference.
fs::path FoundBy(const TempDir& temp, Step step) {
    switch (step) {
        case Registry: return TextPath("X:\\From the registry");
        case Registry32: return TextPath("Y:\\From the 32-bit view");
        case Scan: return temp / "C" / "Games" / "The Sims 4" / "";
        case SteamLibrary:
            return temp / "D" / "Games" / "Steam" / "steamapps" / "common" / "The Sims 4" / "";
        case UninstallEntry: return temp / "C" / "Uninstall" / "The Sims 4";
        case SecondScan: return temp / "E" / "Origin Games" / "The Sims 4" / "";
        default: return temp / "C" / "Program Files" / "Epic Games" / "TheSims4" / "";
    }
}

// Every combination of places that hold the game: the first step in order that finds it
// wins, and the registry values win unvalidated.
TEST_F(GameDirectoriesTest, FindInstallDirectoryTakesTheFirstStepThatFindsTheGame) {
    // Seven steps give 1 << 7 = 128 combinations, each on its own folders and fake.
    for (unsigned present = 0; present < (1u << StepCount); ++present) {
        TempDir machine;
        FakePlatform fake;
        PlaceGame(machine, fake, present);
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = FindInstallDirectory();
        if (present == 0) {
            EXPECT_EQ(found, std::nullopt);
            // Zero has no set bit, so the search for the lowest one below would not stop.
            continue;
        }
        // Finds the lowest set bit, which is the earliest step. For present = 12, bits 2 and 3 are
        // set, so first becomes 2 and Scan must win over SteamLibrary.
        int first = 0;
        while ((present & (1u << first)) == 0) ++first;
        EXPECT_EQ(found, FoundBy(machine, static_cast<Step>(first))) << "places " << present;
    }
}

// Steam's uninstall entry counts only when it names the game's folder: the 32-bit view's
// first, then the 64-bit view's.
TEST_F(GameDirectoriesTest, SteamUninstallEntryIsValidatedInEachView) {
    struct Case {
        const char* name;
        const char* in32;  // relative to the temporary folder; nullptr: no value
        const char* in64;
        const char* expected;  // "" for none
    };
    const Case cases[] = {
        {"32-bit view first", "game a", "game b", "game a"},
        {"64-bit view when the 32-bit one has no game", "empty", "game b", "game b"},
        {"64-bit view alone", nullptr, "game b", "game b"},
        {"neither has the game", "empty", "empty", ""},
        {"no entry", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        TempDir machine;
        MakeGameFolder(machine / "game a");
        MakeGameFolder(machine / "game b");
        fs::create_directories(machine / "empty");
        FakePlatform fake;
        // A null pointer leaves the value unset, which is a different case from a value that names
        // a folder without the game.
        if (c.in32) fake.SetRegistryText(SteamUninstall32, PathText(machine / c.in32));
        if (c.in64) fake.SetRegistryText(SteamUninstall64, PathText(machine / c.in64));
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = ReadSteamUninstallInstallDirectory();
        // Both sides turn "none" into an empty path, so one comparison serves found and not found.
        EXPECT_EQ(found ? *found : fs::path(), *c.expected ? machine / c.expected : fs::path())
            << c.name;
        // Nothing else is set up, so the whole search must end with the same answer as this single
        // source.
        EXPECT_EQ(FindInstallDirectory(), found) << c.name;
    }
}

TEST_F(GameDirectoriesTest, ThirtyTwoBitViewIsReadLikeTheOwnView) {
    fake.registryValues[GameValue32] = std::string("C\0:\0\\\0\0\0X\0", 10);
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(Read32BitRegistryInstallDirectory().value()), "C:\\");
    EXPECT_EQ(fake.lastRegistryBufferBytes, 260u);
    EXPECT_EQ(ReadRegistryInstallDirectory(), std::nullopt) << "the views are apart";
    // 3 + 126 = 129 units and the NUL fill the 260 bytes exactly. One more x makes 131 units or
    // 262 bytes, and the value then counts as absent instead of being cut short.
    fake.SetRegistryText(GameValue32, "C:\\" + std::string(126, 'x'));
    EXPECT_TRUE(Read32BitRegistryInstallDirectory().has_value()) << "129 units and the NUL fit";
    fake.SetRegistryText(GameValue32, "C:\\" + std::string(127, 'x'));
    EXPECT_EQ(Read32BitRegistryInstallDirectory(), std::nullopt);
}

TEST_F(GameDirectoriesTest, SteamFolderFromTheMachineKeyElseTheUsersKey) {
    struct Case {
        const char* machine;  // nullptr: no value
        const char* user;
        const char* expected;  // "" for none
    };
    // With both values set the machine's wins; the user's is used when the first is absent and
    // keeps its forward slashes.
    const Case cases[] = {
        {"C:\\Program Files (x86)\\Steam", "c:/program files (x86)/steam",
         "C:\\Program Files (x86)\\Steam"},
        {nullptr, "d:/steam", "d:/steam"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        FakePlatform fake;
        if (c.machine) fake.SetRegistryText(SteamInstallPath, c.machine);
        if (c.user) fake.SetRegistryText(SteamUserPath, c.user);
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = ReadSteamFolder();
        EXPECT_EQ(found ? PathText(*found) : "", c.expected);
    }
}

TEST_F(GameDirectoriesTest, SteamLibrariesAreTriedInTheListsOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> libraries;    // as libraryfolders.vdf lists them
        std::vector<const char*> gameFolders;  // relative to the temporary folder
        const char* expected;                  // relative to the temporary folder; "" none
    };
    const char* const InD = "D/SteamLibrary/steamapps/common/The Sims 4";
    const char* const InE = "E/Spiele/Steam/steamapps/common/The Sims 4";
    // The first case creates the folders in the reverse of the list's order, so the order of
    // creation cannot explain the result. The others cover a library without the game, an absent
    // drive, and an entry with a small drive letter, forward slashes and a final separator.
    const Case cases[] = {
        {"list order", {"D:\\SteamLibrary", "E:\\Spiele\\Steam"}, {InE, InD}, InD},
        {"a library without the game", {"D:\\SteamLibrary", "E:\\Spiele\\Steam"}, {InE}, InE},
        {"a drive that is not there", {"Q:\\SteamLibrary", "E:\\Spiele\\Steam"}, {InE}, InE},
        {"other separators and case", {"e:/Spiele/Steam/"}, {InE}, InE},
        {"a folder without the executable",
         {"D:\\SteamLibrary"},
         {"D/SteamLibrary/steamapps/common/The Sims 4/Game"},
         ""},
        {"an empty list", {}, {InD}, ""},
    };
    for (const Case& c : cases) {
        TempDir machine;
        FakePlatform fake;
        fake.drives = {{'D', machine / "D" / ""}, {'E', machine / "E" / ""}};
        fake.SetRegistryText(SteamUserPath, PathText(machine / "Steam"));
        WriteFile(machine / "Steam" / "steamapps" / "libraryfolders.vdf",
                  LibraryFoldersVdf(c.libraries));
        for (const char* folder : c.gameFolders) {
            // A folder that ends in "Game" marks the case without the executable: only Game\Bin is
            // made, so the library looks right until the file is checked.
            if (fs::path(folder).filename() == "Game") {
                fs::create_directories(machine / folder / "Bin");
            } else {
                MakeGameFolder(machine / folder);
            }
        }
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = FindSteamLibraryInstallDirectory();
        if (*c.expected == '\0') {
            EXPECT_EQ(found, std::nullopt) << c.name;
        } else {
            EXPECT_EQ(found, machine / c.expected / "") << c.name;
        }
    }
}

TEST_F(GameDirectoriesTest, SteamWithoutItsListFindsNothing) {
    fake.drives['D'] = temp / "D" / "";
    // The game is where the later scan for library folders would find it. This function must still
    // return nothing, since it takes libraries from Steam's list and does not guess.
    MakeGameFolder(temp / "D" / "SteamLibrary" / "steamapps" / "common" / "The Sims 4");
    fake.SetRegistryText(SteamInstallPath, PathText(temp / "Steam"));
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindSteamLibraryInstallDirectory(), std::nullopt);
}

// A library that Steam lists without a drive letter (a Linux path) is taken as it is.
TEST_F(GameDirectoriesTest, SteamLibraryWithoutDriveLetterIsTakenAsItIs) {
    // On Windows the temporary path starts with a drive letter, so the case cannot be set up
    // there.
    if (temp.path().has_root_name()) GTEST_SKIP() << "every local path here has a drive letter";
    fake.SetRegistryText(SteamInstallPath, PathText(temp / "Steam"));
    WriteFile(temp / "Steam" / "steamapps" / "libraryfolders.vdf",
              LibraryFoldersVdf({PathText(temp / "Library")}));
    MakeGameFolder(temp / "Library" / "steamapps" / "common" / "The Sims 4");
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(FindSteamLibraryInstallDirectory(),
              temp / "Library" / "steamapps" / "common" / "The Sims 4" / "");
}

TEST_F(GameDirectoriesTest, SecondScanTakesDriveOrderThenFolderOrder) {
    struct Case {
        std::vector<const char*> gameFolders;  // relative to the temporary folder
        const char* expected;                  // "" for none
    };
    // D: beats Z: whatever folder holds the game, and on one drive EA Games comes before Origin
    // Games. A: and B: are left out although they are mapped, and C:\Games belongs to the first
    // scan, not to this one.
    const Case cases[] = {
        {{"C/SteamLibrary/steamapps/common/The Sims 4"},
         "C/SteamLibrary/steamapps/common/The Sims 4"},
        {{"Z/EA Games/The Sims 4"}, "Z/EA Games/The Sims 4"},
        {{"D/Origin Games/The Sims 4"}, "D/Origin Games/The Sims 4"},
        {{"D/Origin Games/The Sims 4", "D/EA Games/The Sims 4"}, "D/EA Games/The Sims 4"},
        {{"Z/SteamLibrary/steamapps/common/The Sims 4", "D/Origin Games/The Sims 4"},
         "D/Origin Games/The Sims 4"},
        {{"A/EA Games/The Sims 4", "B/Origin Games/The Sims 4"}, ""},
        {{"C/Games/The Sims 4"}, ""},
    };
    for (const Case& c : cases) {
        TempDir machine;
        FakePlatform fake;
        for (char letter : {'A', 'B', 'C', 'D', 'Z'})
            fake.drives[letter] = machine / std::string(1, letter) / "";
        for (const char* folder : c.gameFolders) MakeGameFolder(machine / folder);
        ScopedFakePlatform scope(fake);
        const std::optional<fs::path> found = ScanDrivesForLibraryInstallDirectory();
        if (*c.expected == '\0') {
            EXPECT_EQ(found, std::nullopt) << c.gameFolders.front();
        } else {
            EXPECT_EQ(found, machine / c.expected / "") << c.gameFolders.front();
        }
    }
}

}  // namespace
