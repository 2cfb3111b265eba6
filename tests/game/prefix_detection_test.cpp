// The engine's whole detection, library check and installation against prefixes on disk,
// through the machine that the program's start-up chooses from the environment
// (ChooseGamePrefix); each test chooses again after it has laid out the prefix.
#include <gtest/gtest.h>

#include "game_directories.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "install.h"
#include "launcher_files.h"
#include "launcher_home.h"
#include "library_checks.h"
#include "log_capture.h"
#include "platform/platform.h"
#include "prefix_fixture.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "platform/posix_system.h"
#include "steam/libraries.h"

namespace fs = std::filesystem;

namespace {

// The English folder name, relative to the user's Documents. The test for the German locale puts
// "Die Sims 4" beside it.
const char* const GameDocuments = "Electronic Arts/The Sims 4";

void MakeGame(const fs::path& installDir) { WriteFile(installDir / "Game/Bin/TS4_x64.exe", "MZ"); }

// Makes a folder look like one the game has already used. Creating Mods first also creates docsDir
// itself.
void MakeGameDocuments(const fs::path& docsDir) {
    fs::create_directories(docsDir / "Mods");
    WriteFile(docsDir / "Options.ini", "[options]\r\nforcedx9 = 1\r\n");
}

// A fresh process's view for each test: no cached documents folder, a known locale, a
// home without Steam or ~/.wine.
class DetectionTest : public testing::Test, public LauncherHome {
protected:
    // Chooses the machine as the program's start-up does, from the files as they are now.
    static void Choose() { ChooseGamePrefix(std::nullopt, {}); }
};

// A Wine prefix that WINEPREFIX names, with a second drive d: and a third e:.
class WineDetectionTest : public DetectionTest {
protected:
    // Prepares the environment and the disks but does not choose the machine. Each test first adds
    // its registry entries and folders and then calls Choose(), so that the choice sees them. The
    // space in the prefix's name makes the paths in these tests contain one.
    WineDetectionTest() : prefix(temp / "wine prefix") {
        environment.Set("WINEPREFIX", PathText(prefix.root()));
        fs::create_directories(temp / "disk d");
        fs::create_directories(temp / "disk e");
        prefix.LinkDrive('d', temp / "disk d");
        // A relative link, unlike the absolute one for d:. It is resolved from the prefix's
        // dosdevices folder, so "../../disk e" leads from "wine prefix/dosdevices" up to temp and
        // into "disk e".
        prefix.LinkDrive('e', "../../disk e");
        // Starts with a registry that has no entries, so that a test which writes none finds no
        // install folder there.
        prefix.WriteSystemReg("");
    }

    // Under Wine the user's folder has the login name of the person who runs it. A Proton prefix
    // uses "steamuser" instead, as a later test shows.
    fs::path Documents() const {
        return prefix.driveC() / "users" / platform::LoginName() / "Documents";
    }

    // Set up in the constructor from temp, which belongs to the base class and so exists by then.
    PrefixFixture prefix;
};

struct InstallDirCase {
    const char* name;
    // Backslashes are escaped twice, once for C++ and once for the registry file: four in the
    // source are two in system.reg and mean one in the key or path.
    const char* registryEntry;             // system.reg body
    std::vector<const char*> gameFolders;  // relative to the test's temporary folder
    // A trailing slash counts, because two paths are equal only if their elements are, and "x/"
    // has an empty last element. The rows that expect a result of the scan or of the second pass
    // have it; those that expect a registry value do not.
    const char* expected;                  // relative to the temporary folder; "" for none
};

void PrintTo(const InstallDirCase& c, std::ostream* out) { *out << c.name; }

// WineDetectionTest already derives from testing::Test, so only the parameter interface is added;
// testing::TestWithParam would bring in a second testing::Test.
class FindInstallDirectoryInPrefix : public WineDetectionTest,
                                     public testing::WithParamInterface<InstallDirCase> {};

TEST_P(FindInstallDirectoryInPrefix, FindsWhatWindowsWouldFindInThePrefix) {
    const InstallDirCase& c = GetParam();
    // Replaces the empty registry of the constructor. This and the game folders have to be on disk
    // before Choose().
    prefix.WriteSystemReg(c.registryEntry);
    for (const char* folder : c.gameFolders) MakeGame(temp / folder);
    Choose();
    const std::optional<fs::path> found = FindInstallDirectory();
    // An empty expectation cannot go through the other branch, since temp / "" is still a path and
    // not "nothing found".
    if (*c.expected == '\0') {
        EXPECT_EQ(found, std::nullopt);
    } else {
        EXPECT_EQ(found, temp / c.expected);
    }
}

// The rows fix an order of precedence: the registry value, then the 32-bit view's value, then the
// scan, then the second pass. A value that leads to a drive wins even if its folder does not
// exist, so "D:\Nowhere" becomes "disk d/Nowhere". "Q:" has no drive in the prefix, so that value
// is dropped and the scan goes on. The scan finishes one drive before the next: a lower-ranking
// folder on d: beats a higher-ranking one on e:.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindInstallDirectoryInPrefix,
    testing::Values(
        InstallDirCase{"RegistryValueWithOtherCase",
                       "[Software\\\\Maxis\\\\The Sims 4]\n\"Install Dir\"=\"c:\\\\program "
                       "files\\\\ea games\\\\the sims 4\"\n",
                       {"wine prefix/drive_c/Program Files/EA Games/The Sims 4"},
                       "wine prefix/drive_c/Program Files/EA Games/The Sims 4"},
        InstallDirCase{"RegistryValueIsNotValidated",
                       "[Software\\\\Maxis\\\\The Sims 4]\n\"Install Dir\"=\"D:\\\\Nowhere\"\n",
                       {"wine prefix/drive_c/Program Files/EA Games/The Sims 4"},
                       "disk d/Nowhere"},
        InstallDirCase{"ScanFindsCandidateOneOnDriveC",
                       "",
                       {"wine prefix/drive_c/Program Files/EA Games/The Sims 4"},
                       "wine prefix/drive_c/Program Files/EA Games/The Sims 4/"},
        InstallDirCase{"ScanTakesDriveOrderBeforeCandidateOrder",
                       "",
                       {"disk e/Program Files/EA Games/The Sims 4", "disk d/Games/The Sims 4"},
                       "disk d/Games/The Sims 4/"},
        InstallDirCase{"UntranslatableValueFallsBackToTheScan",
                       "[Software\\\\Maxis\\\\The Sims 4]\n\"Install Dir\"=\"Q:\\\\The Sims 4\"\n",
                       {"disk e/Program Files (x86)/Origin Games/The Sims 4"},
                       "disk e/Program Files (x86)/Origin Games/The Sims 4/"},
        InstallDirCase{"ValueOfThe32BitViewWhenTheOwnViewHasNone",
                       "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4]\n\"Install "
                       "Dir\"=\"D:\\\\Spiele\\\\Sims 4\"\n",
                       {"wine prefix/drive_c/Program Files/EA Games/The Sims 4"},
                       "disk d/Spiele/Sims 4"},
        InstallDirCase{"OwnViewWinsOverThe32BitView",
                       "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4]\n\"Install "
                       "Dir\"=\"D:\\\\Spiele\\\\Sims 4\"\n"
                       "[Software\\\\Maxis\\\\The Sims 4]\n\"Install Dir\"=\"E:\\\\Sims\"\n",
                       {},
                       "disk e/Sims"},
        InstallDirCase{"SecondPassFindsASteamLibraryAtTheRootOfD",
                       "",
                       {"disk d/SteamLibrary/steamapps/common/The Sims 4"},
                       "disk d/SteamLibrary/steamapps/common/The Sims 4/"},
        InstallDirCase{
            "ScanWinsOverTheSecondPass",
            "",
            {"disk d/SteamLibrary/steamapps/common/The Sims 4", "disk e/Games/The Sims 4"},
            "disk e/Games/The Sims 4/"},
        InstallDirCase{"NothingAnywhere", "", {}, ""}),
    [](const testing::TestParamInfo<InstallDirCase>& info) {
        // GoogleTest makes this a part of the test's name, so the names in the table must be
        // unique and hold only letters, digits and underscores.
        return std::string(info.param.name);
    });

// Steam installed in the prefix, its folder in the machine's or the player's registry, with a
// library on drive E: that holds the game.
TEST_F(WineDetectionTest, SteamLibraryOnAnotherDriveIsFoundThroughTheRegistry) {
    struct Case {
        const char* name;
        const char* systemReg;
        // The player's entry spells the path in lower case and with forward slashes, while the
        // folder on disk is "Program Files (x86)/Steam"; it has to be found nevertheless.
        const char* userReg;
    };
    const Case cases[] = {
        {"machine",
         "[Software\\\\Wow6432Node\\\\Valve\\\\Steam]\n"
         "\"InstallPath\"=\"C:\\\\Program Files (x86)\\\\Steam\"\n",
         ""},
        {"user", "",
         "[Software\\\\Valve\\\\Steam]\n\"SteamPath\"=\"c:/program files (x86)/steam\"\n"},
    };
    // The library list below calls this library "E:\Steam Games", and drive e: is linked to "disk
    // e".
    const fs::path game = temp / "disk e/Steam Games/steamapps/common/The Sims 4";
    MakeGame(game);
    WriteFile(prefix.driveC() / "Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
              LibraryFoldersVdf({"C:\\Program Files (x86)\\Steam", "E:\\Steam Games"}));
    Choose();
    // Shows that the game and the library list on disk are not enough by themselves. Without this
    // check the loop below could pass for a reason other than the registry.
    EXPECT_EQ(FindInstallDirectory(), std::nullopt) << "no Steam in the registry";
    for (const Case& c : cases) {
        // Both files are written in each round, so the machine's entry of the first case is gone
        // when the second one tests the player's.
        prefix.WriteSystemReg(c.systemReg);
        prefix.WriteUserReg(c.userReg);
        Choose();
        // Appending an empty path adds the trailing separator that this search leaves on its
        // result.
        EXPECT_EQ(FindInstallDirectory(), game / "") << c.name;
    }
}

TEST_F(WineDetectionTest, DocumentsDirectoryIsInThePrefixUsersDocuments) {
    MakeGameDocuments(Documents() / GameDocuments);
    Choose();
    EXPECT_EQ(FindDocumentsDirectory(), Documents() / GameDocuments);
}

TEST_F(WineDetectionTest, DocumentsDirectoryFollowsTheLocaleInThePrefixToo) {
    // Both folders exist, so the answer depends on the locale alone and not on which one happens
    // to be there.
    MakeGameDocuments(Documents() / GameDocuments);
    MakeGameDocuments(Documents() / "Electronic Arts/Die Sims 4");
    // Has to be set before the documents folder is looked up, which happens after Choose().
    environment.Set("LC_ALL", "de");
    Choose();
    EXPECT_EQ(FindDocumentsDirectory(), Documents() / "Electronic Arts/Die Sims 4");
}

TEST_F(WineDetectionTest, PrefixWithoutDocumentsFolderCannotTellTheDocuments) {
    Choose();
    // A missing install folder is reported as an empty optional, but a missing documents folder as
    // an exception, so callers have to handle the two differently.
    EXPECT_THROW(FindDocumentsDirectory(), InstallError);
}

// The game's Proton prefix in a Steam library, named by WINEPREFIX.
class ProtonDetectionTest : public DetectionTest {
protected:
    // Places the prefix inside a library's steamapps folder. That position is what links it to the
    // game folder in steamapps/common. No system.reg is written here, so a test that needs one
    // writes it.
    ProtonDetectionTest() : prefix(temp / "library/steamapps/compatdata/1222670/pfx") {
        environment.Set("WINEPREFIX", PathText(prefix.root()));
    }

    fs::path GameFolder() const { return temp / "library/steamapps/common/The Sims 4"; }

    PrefixFixture prefix;
};

// A Proton prefix need not hold the game's install value. The library around the prefix then
// answers in its place, whether system.reg lacks the value or does not exist.
TEST_F(ProtonDetectionTest, WithoutTheValueTheGameFolderOfTheLibraryAnswers) {
    prefix.WriteSystemReg("[Software\\\\Valve\\\\Steam]\n\"InstallPath\"=\"C:\\\\Steam\"\n");
    // An empty folder is enough; the program file is not asked for here.
    fs::create_directories(GameFolder());
    Choose();
    EXPECT_EQ(ReadRegistryInstallDirectory(), GameFolder());
    // Only the game's own value has that fallback.
    EXPECT_EQ(Read32BitRegistryInstallDirectory(), std::nullopt);

    // Second round, with no registry file at all. Choosing again makes the machine look at the
    // changed prefix.
    fs::remove(prefix.root() / "system.reg");
    Choose();
    EXPECT_EQ(ReadRegistryInstallDirectory(), GameFolder());
}

// The fallback needs the folder to exist: the prefix's position alone must not produce a path to a
// game that is not installed.
TEST_F(ProtonDetectionTest, WithoutTheValueOrTheGameFolderNothingAnswers) {
    prefix.WriteSystemReg("");
    Choose();
    EXPECT_EQ(ReadRegistryInstallDirectory(), std::nullopt);
}

TEST_F(ProtonDetectionTest, TheValueWinsOverTheGameFolder) {
    fs::create_directories(GameFolder());
    // Drive Z: stands for the root of the file system, so the value reads as /opt/The Sims 4. That
    // folder is not created here, and the value still wins over the library's folder, which does
    // exist.
    prefix.WriteSystemReg(InstallDirEntry("\"Z:\\\\opt\\\\The Sims 4\""));
    Choose();
    EXPECT_EQ(ReadRegistryInstallDirectory(), fs::path("/opt/The Sims 4"));
}

// Nothing names the prefix here: the search has to get from home to the Steam library and from
// there to the prefix. Both answers come from that one choice.
TEST_F(DetectionTest, ProtonPrefixOfTheSteamLibraryIsFoundWithoutWinePrefix) {
    const fs::path library = temp / "SteamLibrary";
    const PrefixFixture proton = ProtonPrefixInLibrary(home, library);
    const fs::path game = library / "steamapps/common/The Sims 4";
    // Proton's user is "steamuser" whatever the login name is, so WineDetectionTest's Documents()
    // would not fit here.
    const fs::path docs = proton.driveC() / "users/steamuser/Documents" / GameDocuments;
    MakeGame(game);
    MakeGameDocuments(docs);

    Choose();
    EXPECT_EQ(FindInstallDirectory(), game);
    EXPECT_EQ(FindDocumentsDirectory(), docs);
    EXPECT_TRUE(platform::Current()->IsWine());
}

// Without a prefix no drive leads to temp, so the game placed there must not be found, and the
// documents are those of the home folder itself.
TEST_F(DetectionTest, WithoutAPrefixThePlainAnswersStay) {
    MakeGameDocuments(home / "Documents" / GameDocuments);
    MakeGame(temp / "Program Files/EA Games/The Sims 4");
    Choose();
    EXPECT_EQ(FindInstallDirectory(), std::nullopt);
    EXPECT_EQ(FindDocumentsDirectory(), home / "Documents" / GameDocuments);
    EXPECT_EQ(platform::Current()->SystemDirectory(), std::nullopt);
    EXPECT_FALSE(platform::Current()->IsWine());
}

// The prefix's system32 holds the libraries with the names Wine gives them on disk.
class PrefixLibrariesTest : public WineDetectionTest {
protected:
    // Fills system32 with copies of one 64-bit library under the names that the check looks for,
    // then chooses the machine. A test may still add or remove files afterwards, since the check
    // looks at the disk when it runs.
    PrefixLibrariesTest() {
        for (const char* name : {"dbghelp.dll", "kernel32.dll", "msvcrt.dll", "shell32.dll",
                                 "user32.dll", "ws2_32.dll", "dwmapi.dll", "gdi32.dll", "ole32.dll",
                                 "windowscodecs.dll", "d3dcompiler_47.dll"}) {
            fs::copy_file(FixtureDir() / "x64.dll", SystemDir() / name);
        }
        // installDir is declared below but is already set here, because members with initializers
        // are ready before the constructor's body runs.
        MakeGame(installDir);
        Choose();
    }

    // Creates the folder as well as naming it, and can be called again once it exists.
    fs::path SystemDir() const { return prefix.MakeFolder("windows/system32"); }

    // Runs the library check on the game folder; returns its answer and the lines it logged.
    std::pair<bool, std::string> CheckLibraries() const {
        // LoggedLines returns only the lines, so the check's own answer is carried out of the
        // lambda through this variable.
        bool found = false;
        const std::vector<std::string> lines =
            LoggedLines([&](HtmlLog& log) { found = CheckRequisiteLibraries(installDir, log); });
        std::string page;
        // The lines are joined into one text because the tests ask whether a line occurs, not
        // where in the log it stands.
        for (const std::string& line : lines) page += line + "\n";
        return {found, page};
    }

    fs::path installDir = temp / "wine prefix/drive_c/Program Files/EA Games/The Sims 4";
};

TEST_F(PrefixLibrariesTest, NamesAreMatchedWithoutRegardToCaseAndLoggedAsFormed) {
    // The file on disk is in capitals, while the log below has to show "dbghelp.dll", the name as
    // the check formed it. The copy beside the game must also win over the dbghelp.dll in
    // system32.
    fs::copy_file(FixtureDir() / "x64.dll", installDir / "Game/Bin/DBGHELP.DLL");
    const auto [found, page] = CheckLibraries();
    EXPECT_TRUE(found);
    EXPECT_NE(page.find(InfoLine("A local DLL was found. Using \"" +
                                 PathText(installDir / "Game/Bin/dbghelp.dll") +
                                 "\" for library \"dbghelp.dll\"")),
              std::string::npos);
    // The same in system32: the constructor wrote "d3dcompiler_47.dll", and the log keeps the
    // capitals of the name that was asked for.
    EXPECT_NE(page.find(InfoLine("System DLL found. Using \"" +
                                 PathText(SystemDir() / "D3DCompiler_47.dll") +
                                 "\" for library \"D3DCompiler_47.dll\"")),
              std::string::npos);
    EXPECT_NE(page.find(InfoLine("Testing loading library \"" +
                                 PathText(SystemDir() / "D3DCompiler_47.dll") + "\"...")),
              std::string::npos);
}

TEST_F(PrefixLibrariesTest, ACaseVariantThatIsNoDllStillFailsToLoad) {
    // The 32-bit file beside the game is found under another spelling and preferred to the good
    // one in system32. Its failure makes the whole check fail; there is no second try with the
    // system's copy. 193 is the Windows error for a file that is not a valid program image.
    fs::copy_file(FixtureDir() / "x86.dll", installDir / "Game/Bin/Kernel32.DLL");
    const auto [found, page] = CheckLibraries();
    EXPECT_FALSE(found);
    EXPECT_NE(page.find(ErrorLine("Unable to load library \"" +
                                  PathText(installDir / "Game/Bin/kernel32.dll") +
                                  "\". Error code: 193")),
              std::string::npos);
}

// One installation into the prefix, from a package in the working directory.
struct InstallCase {
    const char* name;
    InstallFlags flags;
    // Takes ws2_32.dll out of system32, so that the library check fails and the installation ends
    // before the verdict.
    bool removeALibrary;
    bool expectVerdict;
};

void PrintTo(const InstallCase& c, std::ostream* out) { *out << c.name; }

class InstallIntoPrefix : public PrefixLibrariesTest,
                          public testing::WithParamInterface<InstallCase> {};

// Builds a small package, installs it and reads the log from its end. A failed installation must
// end without a verdict, because nothing was installed for the game to load.
TEST_P(InstallIntoPrefix, EndsWithTheLoadOrderVerdictOnlyAfterASuccess) {
    const InstallCase& c = GetParam();
    const fs::path package = temp / "package";
    WriteFile(package / "KWOB/Settings.ini", "[general]\n");
    WriteFile(package / "KWOB Mod/kwob.package", "mod");
    fs::copy_file(FixtureDir() / "x64.dll", package / "d3d11.dll");
    // The constructor has already copied the library, so it can simply be taken away again before
    // the installation runs.
    if (c.removeALibrary) fs::remove(SystemDir() / "ws2_32.dll");
    MakeGameDocuments(Documents() / GameDocuments);

    // InstallMod is given no path to the package and takes it from the working directory. The
    // object must therefore live until the installation has run.
    ScopedWorkingDirectory cwd(package);
    const std::vector<std::string> lines = LoggedLines(
        [&](HtmlLog& log) { InstallMod(installDir, Documents() / GameDocuments, c.flags, log); });
    // Makes the indexes down to size() - 3 valid for the checks that follow.
    ASSERT_GE(lines.size(), 3u);
    const std::string& last = lines.back();
    // After a real success the log ends with the game's DLL override step (set, or refused
    // while the machine cannot write the prefix's registry) and the verdict.
    const bool hasVerdict = last.find("the mod's d3d11.dll: ") != std::string::npos;
    EXPECT_EQ(hasVerdict, c.expectVerdict) << last;
    if (c.expectVerdict && IsSimulated(c.flags)) {
        EXPECT_NE(lines[lines.size() - 2].find("Simulate: Would set the DLL override"),
                  std::string::npos)
            << lines[lines.size() - 2];
    }
    if (c.expectVerdict && !IsSimulated(c.flags)) {
        // The searched words appear in the message of a successful write and in that of a refused
        // one, so either outcome passes.
        EXPECT_NE(lines[lines.size() - 2].find("the DLL override \"d3d11\"=\"native,builtin\""),
                  std::string::npos)
            << lines[lines.size() - 2];
        EXPECT_EQ(lines[lines.size() - 3],
                  InfoLine("Installation complete. Looks like everything worked ok."));
        EXPECT_TRUE(fs::exists(installDir / "Game/Bin/d3d11.dll"));
        // Tillwick runs inside the prefix, so it is told the game's Windows path, in a file
        // with Windows' line ends.
        EXPECT_EQ(
            ReadFile(Documents() / GameDocuments / "KWOB/Tillwick.ini"),
            "[general]\r\ninstallDirectory = \"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\"");
    }
}

// The real and the simulated run differ only in SimulateFlag, and the failed one from the real run
// only in the missing library.
INSTANTIATE_TEST_SUITE_P(
    Runs, InstallIntoPrefix,
    testing::Values(InstallCase{"Real", ModifyConfigFlag, false, true},
                    InstallCase{"Simulated", SimulateFlag | ModifyConfigFlag, false, true},
                    InstallCase{"Failed", ModifyConfigFlag, true, false}),
    [](const testing::TestParamInfo<InstallCase>& info) { return std::string(info.param.name); });

// Which prefix the environment names.
class LocatePrefixTest : public testing::Test {
protected:
    // Takes away the WINEPREFIX of whoever runs the tests and points HOME to an empty folder, so
    // that a prefix on the real machine cannot be found.
    LocatePrefixTest() {
        environment.Unset("WINEPREFIX");
        environment.Set("HOME", PathText(home));
        fs::create_directories(home);
    }

    // The chosen machine outlives the test, while its temporary folder does not. Going back to no
    // prefix keeps later tests from working with a folder that is gone.
    ~LocatePrefixTest() override { UseGamePrefix(std::nullopt); }

    // The prefix that the program's start-up chooses.
    static std::optional<fs::path> Located() {
        ChooseGamePrefix(std::nullopt, {});
        return platform::Current()->WinePrefixFolder();
    }

    // Creates the game's Proton prefix in `library` and returns it.
    static fs::path MakeProtonPrefix(const fs::path& library) {
        // Only the folder is made, without a system.reg. That is enough for a Proton prefix,
        // unlike for ~/.wine, which counts only with its registry file.
        const fs::path pfx = library / "steamapps/compatdata/1222670/pfx";
        fs::create_directories(pfx);
        return pfx;
    }

    // Must be declared before home, whose initial value is built from it.
    TempDir temp;
    fs::path home = temp / "home";
    ScopedEnvironment environment;
};

// The named folder is never created: the variable is taken at its word, even with an existing
// Proton prefix at hand.
TEST_F(LocatePrefixTest, WinePrefixVariableWinsOverEverything) {
    MakeProtonPrefix(home / ".local/share/Steam");
    environment.Set("WINEPREFIX", PathText(temp / "games prefix"));
    EXPECT_EQ(Located(), temp / "games prefix");
}

TEST_F(LocatePrefixTest, RelativeWinePrefixIsTakenFromTheWorkingDirectory) {
    // Makes temp the working directory, so "relative" has to come back as the full path temp /
    // "relative".
    ScopedWorkingDirectory cwd(temp.path());
    environment.Set("WINEPREFIX", "relative");
    EXPECT_EQ(Located(), temp / "relative");
}

TEST_F(LocatePrefixTest, ProtonPrefixInTheSteamRoot) {
    // A complete ~/.wine is there as well, so the test also shows that the game's Proton prefix
    // comes first.
    WriteFile(home / ".wine/system.reg", SystemRegText(""));
    const fs::path pfx = MakeProtonPrefix(home / ".local/share/Steam");
    EXPECT_EQ(Located(), pfx);
}

TEST_F(LocatePrefixTest, ProtonPrefixInALibraryThatLibraryfoldersLists) {
    // The Steam folder has the game's compatdata folder but no pfx in it. Such a remnant must not
    // end the search, which has to go on to the library that the list names.
    fs::create_directories(home / ".local/share/Steam/steamapps/compatdata/1222670");
    const fs::path library = temp / "mnt/Game Disk/SteamLibrary";
    WriteFile(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
              LibraryFoldersVdf({PathText(home / ".local/share/Steam"), PathText(library)}));
    const fs::path pfx = MakeProtonPrefix(library);
    EXPECT_EQ(Located(), pfx);
}

TEST_F(LocatePrefixTest, ProtonPrefixOfFlatpakSteam) {
    const fs::path pfx =
        MakeProtonPrefix(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam");
    EXPECT_EQ(Located(), pfx);
}

// Ubuntu installs Steam as a snap, whose home lies in ~/snap/steam/common.
TEST_F(LocatePrefixTest, ProtonPrefixOfSnapSteam) {
    const fs::path pfx = MakeProtonPrefix(home / "snap/steam/common/.local/share/Steam");
    EXPECT_EQ(Located(), pfx);
}

TEST_F(LocatePrefixTest, NativeSteamWinsOverTheSandboxedOnes) {
    MakeProtonPrefix(home / "snap/steam/common/.local/share/Steam");
    MakeProtonPrefix(home / ".var/app/com.valvesoftware.Steam/.local/share/Steam");
    const fs::path native = MakeProtonPrefix(home / ".local/share/Steam");
    // Asks the Steam search directly and not through Located(). The sandboxed prefixes are created
    // first, so the order of creation cannot explain the result.
    EXPECT_EQ(steam::FindProtonPrefix(home, "1222670"), native);
}

TEST_F(LocatePrefixTest, DotWineOnlyWithItsRegistry) {
    // A drive_c alone does not make ~/.wine a prefix. The same folder is accepted as soon as
    // system.reg is added.
    fs::create_directories(home / ".wine/drive_c");
    EXPECT_EQ(Located(), std::nullopt);
    WriteFile(home / ".wine/system.reg", SystemRegText(""));
    EXPECT_EQ(Located(), home / ".wine");
}

TEST_F(LocatePrefixTest, NoPrefixAtAll) {
    // A Proton prefix of another game must not be taken for this one's, although it lies in the
    // right Steam folder.
    fs::create_directories(home / ".local/share/Steam/steamapps/compatdata/570/pfx");
    EXPECT_EQ(Located(), std::nullopt);
}

}  // namespace
