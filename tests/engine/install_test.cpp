// Whole installations and uninstallations on a fixture game, documents folder and package,
// compared line by line with the log they must write.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

#include "fake_platform.h"
#include "game/mod_dll.h"
#include "html_log.h"
#include "install.h"
#include "library_checks.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "tree_snapshot.h"
#include "platform_traits.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Appends `more` to `lines`.
void Append(Lines& lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// Day and month change with each build, so this line is matched by shape. The day may start with a
// space, as the compiler's date macro pads days below ten that way.
const std::string BuildLinePattern =
    "<font face=\"Courier New\">Using KWOB Install Library, built on [A-Z][a-z]{2} [ 1-3][0-9] "
    "[0-9]{4}</font><br />";
const std::string BuildLine = "(build line)";

// A game folder, a documents folder, a package and a system directory, on real disk.
struct Scenario {
    // Builds the state before a first installation: a valid game folder and documents folder, no
    // mod in either, and a complete package. The tests then break or extend single parts of it.
    Scenario() {
        WriteFile(game / "Game" / "Bin" / "TS4_x64.exe", "exe");
        fs::create_directories(docs / "Mods");
        // forcedx9 starts at 1 so that the change to 0 can be seen, and the second option and the
        // CRLF line ends show that the rest of the file is kept.
        WriteFile(docs / "Options.ini", "[options]\r\nforcedx9 = 1\r\nvsync = 1\r\n");
        WriteFile(package / "KWOB" / "readme.txt", "docs");
        // The mod DLL is test-loaded during an installation, so it has to be a real one and not
        // just text. The write above has already created the package folder, which copy_file would
        // not do.
        fs::copy_file(FixtureDir() / "x64.dll", package / "d3d11.dll");
        WriteFile(package / "KWOB Mod" / "kwob.package", "mod");
        fs::create_directories(system);
        for (const char* library : RequisiteLibraries()) {
            // Overwriting lets the loop pass over two library names that lead to the same file,
            // where a plain copy would throw.
            fs::copy_file(FixtureDir() / "x64.dll", system / library,
                          fs::copy_options::overwrite_existing);
        }
        fake.systemDirectory = system;
    }

    // InstallMod is not told where the package is; it takes the files from the working directory,
    // so that must be the package folder during the run. Failures end up as lines in the log, not
    // as exceptions for the caller.
    Lines Install(InstallFlags flags) {
        ScopedFakePlatform scope(fake);
        ScopedWorkingDirectory cwd(package);
        return LoggedLines([&](HtmlLog& log) { InstallMod(game, docs, flags, log); });
    }

    // Runs without changing to the package folder, and lets an InstallError out to the test. Tests
    // that depend on the package's DLL or need the log of a failed run use UninstallFromPackage.
    Lines Uninstall(InstallFlags flags) {
        ScopedFakePlatform scope(fake);
        return LoggedLines([&](HtmlLog& log) { UninstallMod(game, docs, flags, log); });
    }

    // The log of a run up to the mod DLL's test load.
    Lines Preamble() const {
        Lines lines{InfoLine("Sims 4 Install Dir: " + PathText(game)),
                    InfoLine("Sims 4 Documents Dir: " + PathText(docs)),
                    InfoLine("KWOB Documents Dir: " + PathText(docs / "KWOB")), BuildLine,
                    InfoLine("Checking system for requisite libraries...")};
        // Each library gives three lines before the next one starts: found, being tested, loaded.
        // The order follows RequisiteLibraries.
        for (const char* library : RequisiteLibraries()) {
            lines.push_back(InfoLine("System DLL found. Using " + Q(system / library) +
                                     " for library \"" + library + "\""));
            lines.push_back(InfoLine("Testing loading library " + Q(system / library) + "..."));
            lines.push_back(InfoLine("Loading succeeded."));
        }
        lines.push_back(InfoLine("Looks like all the libraries we need are there. Proceeding..."));
        lines.push_back(InfoLine("Testing KWOB DLL..."));
        lines.push_back(InfoLine("Testing loading library " + Q(package / "d3d11.dll") + "..."));
        lines.push_back(InfoLine("Loading succeeded."));
        return lines;
    }

    // The log of a first installation with ModifyConfigFlag, simulated or real. Both kinds share
    // most lines; `sim` adds a notice where a simulated run skips a change, and `real` adds lines
    // that appear only when the change is made. It does not fit a run without the flag or over an
    // installed mod.
    Lines FullRun(bool simulated) const {
        const auto copying = [](const fs::path& from, const fs::path& to) {
            return InfoLine("Copying " + Q(from) + " to " + Q(to));
        };
        const auto real = [simulated](const std::string& line) {
            return simulated ? Lines{} : Lines{line};
        };
        const auto sim = [simulated](const std::string& text) {
            return simulated ? Lines{NoticeLine("Simulate: " + text)} : Lines{};
        };
        Lines lines = Preamble();
        // There is no Settings.ini before a first installation, so its backup gives a warning and
        // the run goes on.
        Append(lines, {InfoLine("Backing up Settings.ini file if it exists..."),
                       InfoLine("Backing up file " + Q(docs / "KWOB" / "Settings.ini") + " to " +
                                Q(docs / "KWOB" / "Settings.ini.backup") + "..."),
                       WarningLine("Backup failed. Source file doesn't exist."),
                       InfoLine("Installing DLL and related files..."),
                       copying(package / "d3d11.dll", game / "Game" / "Bin" / "d3d11.dll")});
        // Copying one file takes two steps that change the disk, creating the parent folders and
        // copying, so a simulated run shows two notices for it.
        Append(lines, sim("std::filesystem::create_directories"));
        Append(lines, sim("std::filesystem::copy_file"));
        Append(lines,
               {InfoLine("KWOB DLL is not blocked"), InfoLine("Installing KWOB documents files..."),
                copying(package / "KWOB", docs / "KWOB")});
        Append(lines, sim("std::filesystem::create_directories"));
        Append(lines, {InfoLine("Recursively copying directory " + Q(package / "KWOB") + "..."),
                       copying(package / "KWOB" / "readme.txt", docs / "KWOB" / "readme.txt")});
        Append(lines, sim("std::filesystem::create_directories"));
        // The real run reports the created folder after the line for the file, because the folder
        // is made when its first file is copied. An empty folder therefore creates nothing, which
        // TillwickFailureIsReported uses.
        Append(lines, real(InfoLine("Created directory " + Q(docs / "KWOB"))));
        Append(lines, sim("std::filesystem::copy_file"));
        Append(lines, {InfoLine("Writing KWOB Tillwick settings file...")});
        Append(lines, sim("Write inital settings file for Tillwick"));
        // No old mod is there, so the line about removing it is followed at once by the installing
        // one. With an old mod, the deletion lines stand between them.
        Append(lines, {InfoLine("Installing Sims 4 mod files..."),
                       InfoLine("Removing old KWOB mod..."), InfoLine("Installing new KWOB mod..."),
                       copying(package / "KWOB Mod", docs / "Mods" / "KWOB Mod")});
        Append(lines, sim("std::filesystem::create_directories"));
        Append(lines, {InfoLine("Recursively copying directory " + Q(package / "KWOB Mod") + "..."),
                       copying(package / "KWOB Mod" / "kwob.package",
                               docs / "Mods" / "KWOB Mod" / "kwob.package")});
        Append(lines, sim("std::filesystem::create_directories"));
        Append(lines, real(InfoLine("Created directory " + Q(docs / "Mods" / "KWOB Mod"))));
        Append(lines, sim("std::filesystem::copy_file"));
        Append(lines, {InfoLine("Modifying Sims 4 Options.ini file...")});
        Append(lines, sim("Modify Sims 4 configuration file " + Q(docs / "Options.ini")));
        // The backup of Options.ini is logged in the real run alone; the simulated one shows a
        // single notice for the whole step.
        Append(lines, real(InfoLine("Backing up file " + Q(docs / "Options.ini") + " to " +
                                    Q(docs / "Options.ini.backup") + "...")));
        Append(lines, real(InfoLine("Configuration modified sucessfully.")));
        Append(lines, {InfoLine("Mod installed successfully."),
                       InfoLine("Installation complete. Looks like everything worked ok.")});
        Append(
            lines,
            sim("This is the end of the simulated installation. Absolutely nothing was changed."));
        return lines;
    }

    // The two lines that close a failed run. The validity of both folders is added information and
    // need not be the cause given in the message.
    Lines Failure(const std::string& message, bool installValid, bool docsValid) const {
        return {ErrorLine("Installer failed!: " + message),
                InfoLine(std::string("Further Information: Install Dir Valid? ") +
                         (installValid ? "Yes" : "No") + ". Docs Dir Valid? " +
                         (docsValid ? "Yes" : "No") + ".")};
    }

    // Must stay the first member: the paths below are initialized from it, in the order of
    // declaration.
    TempDir temp;
    // Not const, because a test moves the folder and then points this member to its new place;
    // Install, Uninstall and the expected lines all read it.
    fs::path game = temp / "game";
    fs::path docs = temp / "docs";
    fs::path package = temp / "package";
    fs::path system = temp / "system32";
    FakePlatform fake;
};

void ExpectLog(const Lines& actual, const Lines& expected) {
    // Equal sizes come first, since the loop uses the index on both lists. The assertion ends only
    // this helper, not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (expected[i] == BuildLine) {
            EXPECT_TRUE(std::regex_match(actual[i], std::regex(BuildLinePattern))) << actual[i];
        } else {
            EXPECT_EQ(actual[i], expected[i]) << "line " << i;
        }
    }
}

// True when `line` is an error line whose text starts with `text`.
bool IsErrorLineStartingWith(const std::string& line, const std::string& text) {
    // Builds a whole error line and cuts it before its closing tag, leaving the markup and the
    // start of the text. This suits messages whose end comes from the system and differs between
    // platforms.
    const std::string error = ErrorLine(text);
    return line.rfind(error.substr(0, error.find("</b>")), 0) == 0;
}

Lines Tail(const Lines& lines, std::size_t count) {
    // The smaller of the two numbers is used, so a log shorter than `count` is returned whole
    // instead of reaching before its start.
    return Lines(lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())),
                 lines.end());
}

TEST(InstallTest, RealInstallation) {
    Scenario s;
    ExpectLog(s.Install(ModifyConfigFlag), s.FullRun(false));
    EXPECT_EQ(ReadFile(s.game / "Game" / "Bin" / "d3d11.dll"), ReadFile(s.package / "d3d11.dll"));
    EXPECT_EQ(ReadFile(s.docs / "KWOB" / "readme.txt"), "docs");
    EXPECT_EQ(ReadFile(s.docs / "Mods" / "KWOB Mod" / "kwob.package"), "mod");
    EXPECT_EQ(ReadFile(s.docs / "KWOB" / "Tillwick.ini"), TillwickIniContent(PathText(s.game)));
    // Only the value of forcedx9 changes; the backup below still has the 1.
    EXPECT_EQ(ReadFile(s.docs / "Options.ini"), "[options]\r\nforcedx9 = 0\r\nvsync = 1\r\n");
    EXPECT_EQ(ReadFile(s.docs / "Options.ini.backup"),
              "[options]\r\nforcedx9 = 1\r\nvsync = 1\r\n");
}

TEST(InstallTest, SimulatedInstallationChangesNothing) {
    Scenario s;
    // The snapshot covers the game, documents, package and system folders together, as all of them
    // lie under the temporary folder.
    const auto before = SnapshotTree(s.temp.path());
    ExpectLog(s.Install(SimulateFlag | ModifyConfigFlag), s.FullRun(true));
    EXPECT_EQ(SnapshotTree(s.temp.path()), before);
}

TEST(InstallTest, UpdateReplacesTheOldModFolder) {
    Scenario s;
    s.Install(0);
    // A file that the new package does not have. Copying over the old folder would leave it there,
    // so its absence later proves that the folder was deleted first.
    WriteFile(s.docs / "Mods" / "KWOB Mod" / "stale.package", "old");
    // This time there is a settings file, so the backup step that only warned on a first
    // installation has to copy it.
    WriteFile(s.docs / "KWOB" / "Settings.ini", "mine");
    const Lines lines = s.Install(0);
    const auto at = std::find(lines.begin(), lines.end(), InfoLine("Removing old KWOB mod..."));
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1),
              InfoLine("Recursively deleting directory " + Q(s.docs / "Mods" / "KWOB Mod")));
    EXPECT_FALSE(fs::exists(s.docs / "Mods" / "KWOB Mod" / "stale.package"));
    EXPECT_EQ(ReadFile(s.docs / "KWOB" / "Settings.ini.backup"), "mine");
    EXPECT_EQ(lines.back(), InfoLine("Installation complete. Looks like everything worked ok."));
}

TEST(InstallTest, UnderWineAnInstallationEndsWithTheLoadOrderVerdict) {
    // The line before the verdict names the value; the verdict does not repeat it.
    const std::string value = "the game's own override above.";
    Scenario s;
    s.fake.underWine = true;
    const Lines simulated = s.Install(SimulateFlag);
    ASSERT_GE(simulated.size(), 3u);
    // Under Wine two more lines follow the end of the installation: one that names the override
    // and then the verdict. The installation's own last line is therefore third from the end.
    EXPECT_EQ(simulated[simulated.size() - 3],
              NoticeLine("Simulate: This is the end of the simulated installation. Absolutely "
                         "nothing was changed."));
    EXPECT_EQ(simulated.back(), InfoLine("The game will load the mod's d3d11.dll: a real "
                                         "installation would set " +
                                         value));
    // The simulated run says what it would set but must not have written any value.
    EXPECT_TRUE(s.fake.userValueChanges.empty());

    const Lines real = s.Install(0);
    ASSERT_GE(real.size(), 3u);
    EXPECT_EQ(real[real.size() - 3],
              InfoLine("Installation complete. Looks like everything worked ok."));
    EXPECT_EQ(real.back(),
              InfoLine("The game will load the mod's d3d11.dll: the installer set " + value));
    ASSERT_EQ(s.fake.userValueChanges.size(), 1u);

    // A refused write leaves the installation's own result as it was.
    s.fake.registryValues.clear();
    // The fake's registry has just been emptied, so the override of the previous run is gone and
    // this run has to try the write, which the fake now refuses.
    s.fake.refusal = "A Wine server runs for this prefix.";
    const Lines refused = s.Install(0);
    ASSERT_GE(refused.size(), 3u);
    EXPECT_EQ(refused[refused.size() - 3],
              InfoLine("Installation complete. Looks like everything worked ok."));
    // The reason for the refusal must reach the log, and the verdict after it becomes a warning
    // while the installation still counts as complete.
    EXPECT_NE(refused[refused.size() - 2].find("A Wine server runs for this prefix."),
              std::string::npos);
    EXPECT_EQ(LevelAndTextOf(refused.back())->first, LogLevel::Warning);
}

TEST(InstallTest, UninstallUnderWineRemovesTheGamesOverride) {
    Scenario s;
    s.fake.underWine = true;
    s.Install(0);
    ASSERT_EQ(s.fake.userValueChanges.size(), 1u);
    const Lines lines = s.Uninstall(0);
    ASSERT_EQ(s.fake.userValueChanges.size(), 2u);
    // A change without data stands for removing the value; the first change was the one that the
    // installation made.
    EXPECT_EQ(s.fake.userValueChanges[1].data, std::nullopt);
    // Compares just the first 40 characters, markup included. With the 25-character opening tag
    // seen in BuildLinePattern, that leaves 15 for the text "Removed the DLL".
    EXPECT_EQ(lines.back().find(InfoLine("Removed the DLL override").substr(0, 40)), 0u);
}

// Each of these failures comes before the first change to disk, so the tree must be the same
// afterwards even though the run is a real one.
TEST(InstallTest, FailuresEndTheRunWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(Scenario&)> arrange;
        std::string message;
        bool installValid, docsValid;
    };
    const Case cases[] = {
        {"library missing", [](Scenario& s) { fs::remove(s.system / "gdi32.dll"); },
         "Requisite library missing", true, true},
        {"no system directory", [](Scenario& s) { s.fake.systemDirectory.reset(); },
         "Requisite library missing", true, true},
        {"mod DLL missing", [](Scenario& s) { fs::remove(s.package / "d3d11.dll"); },
         "Unable to load the KWOB DLL", true, true},
        {"mod DLL not a DLL", [](Scenario& s) { WriteFile(s.package / "d3d11.dll", "text"); },
         "Unable to load the KWOB DLL", true, true},
        {"invalid directories",
         [](Scenario& s) {
             // All three parts are broken at once. The reason given is still the library, and the
             // two invalid folders appear only in the further information.
             fs::remove(s.docs / "Options.ini");
             fs::remove(s.game / "Game" / "Bin" / "TS4_x64.exe");
             fs::remove(s.system / "gdi32.dll");
         },
         "Requisite library missing", false, false},
    };
    for (const Case& c : cases) {
        Scenario s;
        c.arrange(s);
        // Taken after `arrange`, so that the damage done there does not count as a change by the
        // installer.
        const auto before = SnapshotTree(s.temp.path());
        const Lines lines = s.Install(ModifyConfigFlag);
        EXPECT_EQ(Tail(lines, 2), s.Failure(c.message, c.installValid, c.docsValid)) << c.name;
        EXPECT_EQ(SnapshotTree(s.temp.path()), before) << c.name << ": nothing changed on disk";
    }
}

TEST(InstallTest, MissingModFolderFailsAfterTheOldOneIsDeleted) {
    Scenario s;
    s.Install(0);
    fs::remove_all(s.package / "KWOB Mod");
    // The simulated run reaches its normal end although the package has no mod folder, so a
    // simulation does not predict this failure.
    const Lines simulated = s.Install(SimulateFlag);
    EXPECT_EQ(simulated.back(),
              NoticeLine("Simulate: This is the end of the simulated installation. "
                         "Absolutely nothing was changed."));
    const Lines lines = s.Install(0);
    EXPECT_TRUE(IsErrorLineStartingWith(lines[lines.size() - 2], "Installer failed!: "));
    // Only the second line of Failure is used, and it does not contain the message, so the empty
    // text has no effect.
    EXPECT_EQ(lines.back(), s.Failure("", true, true).back());
    // The old mod is deleted before the new one is copied. When the copy fails, the player is left
    // without either.
    EXPECT_FALSE(fs::exists(s.docs / "Mods" / "KWOB Mod"));
}

TEST(InstallTest, LinkCycleInThePackageIsReportedAsAFailure) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    Scenario s;
    // The link lies inside the folder it points to, so a copy that follows links would go down
    // without end.
    fs::create_directory_symlink(s.package / "KWOB Mod", s.package / "KWOB Mod" / "again");
    const Lines lines = s.Install(0);
    EXPECT_TRUE(IsErrorLineStartingWith(lines[lines.size() - 2],
                                        "Installer failed!: Unable to copy directory"));
    EXPECT_EQ(lines.back(), s.Failure("", true, true).back());
}

TEST(InstallTest, TillwickFailureIsReported) {
    Scenario s;
    fs::remove_all(s.package / "KWOB");
    // The folder exists, so the copy step succeeds, but with no file in it the KWOB documents
    // folder is never created and the settings file has nowhere to go.
    fs::create_directories(s.package / "KWOB");  // an empty folder copies to nothing
    const Lines lines = s.Install(0);
    EXPECT_EQ(lines[lines.size() - 3], InfoLine("Writing KWOB Tillwick settings file..."));
    EXPECT_TRUE(IsErrorLineStartingWith(lines[lines.size() - 2], "Installer failed!: "));
    EXPECT_FALSE(fs::exists(s.docs / "KWOB" / "Tillwick.ini"));
}

TEST(InstallTest, NonAsciiUserFolderIsKeptInLogBackupAndTillwick) {
    Scenario s;
    // TextPath takes UTF-8. A path made directly from these bytes would be read in the system's
    // code page on Windows and name another folder.
    const fs::path user = TextPath(PathText(s.temp.path()) + "/J\xc3\xbcrgen");
    const fs::path docs = user / "Documents" / "Electronic Arts" / "The Sims 4";
    // A rename does not create parent folders, so they have to be there first; the same holds for
    // the game folder below.
    fs::create_directories(docs.parent_path());
    fs::rename(s.docs, docs);
    // Install passes these members on, so they must follow the moved folders.
    s.docs = docs;
    WriteFile(docs / "KWOB" / "Settings.ini", "x");
    const fs::path game = user / "Games" / "The Sims 4";
    fs::create_directories(game.parent_path());
    fs::rename(s.game, game);
    s.game = game;

    const Lines lines = s.Install(ModifyConfigFlag);
    EXPECT_EQ(lines[1], InfoLine("Sims 4 Documents Dir: " + PathText(docs)));
    // Makes sure that the expected line really has the two UTF-8 bytes, or the comparison above
    // could pass with the letter lost on both sides.
    EXPECT_NE(PathText(docs).find("J\xc3\xbcrgen"), std::string::npos);
    EXPECT_EQ(ReadFile(docs / "KWOB" / "Settings.ini.backup"), "x");
    EXPECT_EQ(ReadFile(docs / "Options.ini.backup").substr(0, 9), "[options]");
    EXPECT_EQ(ReadFile(docs / "KWOB" / "Tillwick.ini"), TillwickIniContent(PathText(game)));
    EXPECT_EQ(lines.back(), InfoLine("Installation complete. Looks like everything worked ok."));
}

// An administrator's account runs the installer that a player started: both procedures say
// first whose documents folder they use, the rest of the log as before.
TEST(InstallTest, AnotherAccountsRunSaysFirstWhoseDocumentsFolderIsUsed) {
    Scenario s;
    platform::DesktopUser player;
    player.sid = "S-1-5-21-1-2-3-1001";
    player.name = "J\xc3\xbcrgen";
    // This marks that the desktop belongs to someone other than the account running the installer,
    // which is what calls for the extra line.
    player.runsTheProcess = false;
    player.processUserName = "Administrator";
    player.documentsFolder = s.temp / TextPath("J\xc3\xbcrgen") / "Documents";
    s.fake.desktopUser = player;
    const std::string first = InfoLine(
        "Using the documents folder of J\xc3\xbcrgen, who started the installer; it runs as "
        "Administrator.");
    // The rest of the log must not change, so the expected lines are the usual ones with one put
    // in front. The folders are passed to the run directly, so the player's documentsFolder does
    // not appear in them.
    Lines expected = s.FullRun(true);
    expected.insert(expected.begin(), first);
    ExpectLog(s.Install(SimulateFlag | ModifyConfigFlag), expected);
    // Nothing is installed, as the run before was simulated. A simulated uninstallation still goes
    // through, where a real one would throw at the first absent file.
    const Lines uninstall = s.Uninstall(SimulateFlag);
    ASSERT_GE(uninstall.size(), 2u);
    EXPECT_EQ(uninstall[0], first);
    EXPECT_EQ(uninstall[1], InfoLine("Uninstalling KWOB..."));
}

// --- Uninstallation ---------------------------------------------------------------------

TEST(UninstallTest, RealAndSimulatedAfterAnInstallation) {
    Scenario s;
    s.Install(ModifyConfigFlag);
    const fs::path dll = s.game / "Game" / "Bin" / "d3d11.dll";
    const fs::path mod = s.docs / "Mods" / "KWOB Mod";
    const fs::path kwob = s.docs / "KWOB";
    // The simulated run must come first: it leaves the installation in place for the real one,
    // which removes it.
    for (InstallFlags flags : {SimulateFlag, 0u}) {
        const bool simulated = flags == SimulateFlag;
        const Lines notice =
            simulated ? Lines{NoticeLine("Simulate: std::filesystem::remove")} : Lines{};
        Lines expected{InfoLine("Uninstalling KWOB..."), WarningLine("Deleting " + Q(dll))};
        Append(expected, notice);
        Append(expected, {InfoLine("Recursively deleting directory " + Q(mod)),
                          WarningLine("Deleting " + Q(mod / "kwob.package"))});
        // Two notices in a row: one for the file in the mod folder and one for the emptied folder
        // itself.
        Append(expected, notice);
        Append(expected, notice);
        Append(expected, {InfoLine("Recursively deleting directory " + Q(kwob))});
        // The documents folder holds two files; their order is the file system's.
        const auto before = SnapshotTree(s.temp.path());
        const Lines lines = s.Uninstall(flags);
        ASSERT_GE(lines.size(), expected.size());
        EXPECT_EQ(
            Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())),
            expected);
        // readme.txt and Tillwick.ini each give a deletion line, and in a simulated run a notice
        // too. They are counted instead of compared, because their order is not fixed.
        const std::size_t fileLines = simulated ? 4 : 2;
        Lines closing{InfoLine("Uninstallation complete. Thanks for trying KWOB.")};
        if (simulated) {
            // This notice belongs to the KWOB folder itself, which is removed after its files. A
            // simulated log then has 8 + 4 + 3 = 15 lines and a real one 5 + 2 + 1 = 8.
            closing.insert(closing.begin(), NoticeLine("Simulate: std::filesystem::remove"));
            closing.push_back(
                NoticeLine("Simulate: This is the end of the simulated uninstallation. "
                           "Absolutely nothing was changed."));
        }
        EXPECT_EQ(lines.size(), expected.size() + fileLines + closing.size());
        EXPECT_EQ(Tail(lines, closing.size()), closing);
        if (simulated) EXPECT_EQ(SnapshotTree(s.temp.path()), before);
    }
    EXPECT_FALSE(fs::exists(dll));
    EXPECT_FALSE(fs::exists(mod));
    EXPECT_FALSE(fs::exists(kwob));
    // Uninstalling does not undo the change to Options.ini and leaves its backup beside it.
    EXPECT_EQ(ReadFile(s.docs / "Options.ini"), "[options]\r\nforcedx9 = 0\r\nvsync = 1\r\n");
    EXPECT_TRUE(fs::exists(s.docs / "Options.ini.backup"));
}

TEST(UninstallTest, NothingInstalled) {
    Scenario s;
    const std::string dll = Q(s.game / "Game" / "Bin" / "d3d11.dll");
    Lines real;
    EXPECT_THROW(
        {
            ScopedFakePlatform scope(s.fake);
            real = LoggedLines([&](HtmlLog& log) {
                // The message is checked inside and the exception thrown on, so that EXPECT_THROW
                // sees its type as well. A real uninstallation stops at the absent DLL.
                try {
                    UninstallMod(s.game, s.docs, 0, log);
                } catch (const InstallError& error) {
                    EXPECT_STREQ(error.what(), "Unable to remove file: file doesn't exist");
                    throw;
                }
            });
        },
        InstallError);
    const Lines simulated = s.Uninstall(SimulateFlag);
    const std::string remove = NoticeLine("Simulate: std::filesystem::remove");
    // The parentheses around the expected list are needed, because the macro would take the commas
    // between the braces as separators of its own arguments. Folders that are not there get the
    // plain "Deleting" line, not the recursive one.
    EXPECT_EQ(simulated,
              (Lines{InfoLine("Uninstalling KWOB..."), WarningLine("Deleting " + dll), remove,
                     WarningLine("Deleting " + Q(s.docs / "Mods" / "KWOB Mod")), remove,
                     WarningLine("Deleting " + Q(s.docs / "KWOB")), remove,
                     InfoLine("Uninstallation complete. Thanks for trying KWOB."),
                     NoticeLine("Simulate: This is the end of the simulated uninstallation. "
                                "Absolutely nothing was changed.")}));
}

TEST(UninstallTest, LinkInTheModFolderLeavesUserFilesAlone) {
    if (!CanCreateLinks()) GTEST_SKIP() << "no symbolic links on this platform";
    Scenario s;
    s.Install(0);
    WriteFile(s.temp / "saves" / "household.save", "precious");
    // The link points out of the mod folder to the player's saves. Removing the folder must remove
    // the link itself and not go through it.
    fs::create_directory_symlink(s.temp / "saves", s.docs / "Mods" / "KWOB Mod" / "saves");
    s.Uninstall(0);
    EXPECT_FALSE(fs::exists(s.docs / "Mods" / "KWOB Mod"));
    EXPECT_EQ(ReadFile(s.temp / "saves" / "household.save"), "precious");
}

// --- Another program's d3d11.dll --------------------------------------------------------

const std::string PlayersDll = "MZ another program's d3d11 proxy";
// The contents of these DLLs differ from each other, so Holder can tell from the bytes whose file
// it sees. They need not be loadable, since the installer test-loads the package's DLL and not the
// one in the game folder.
const std::string PlayersOlderDll = "MZ the same program's older proxy";
const std::string OtherProgramsDll = "MZ a third program's overlay";
const std::string OlderModDll = "MZ KWOB 1.0";

fs::path GameDll(const Scenario& s) { return s.game / "Game" / "Bin" / "d3d11.dll"; }
// The place where the installer keeps the player's DLL and from which the uninstaller renames it
// back.
fs::path GameDllBackup(const Scenario& s) { return s.game / "Game" / "Bin" / "d3d11.dll.backup"; }

// Another program's DLL of exactly the package DLL's size: only its bytes differ.
std::string SameSizeAsPackage(const Scenario& s) {
    std::string bytes = ReadFile(s.package / "d3d11.dll");
    // Flips the lowest bit of the middle byte, for example 0x40 to 0x41. This always changes the
    // byte and keeps the length, so a comparison by size alone would take the file for the
    // package's.
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
    return bytes;
}

// Whose bytes `file` holds, by name, or "none" when it is missing.
std::string Holder(const Scenario& s, const fs::path& file) {
    if (!fs::exists(file)) return "none";
    const std::string bytes = ReadFile(file);
    // Read again for each call, as a test may have changed the package. The names are those used
    // in the expected states of DllSituations.
    const std::pair<std::string, std::string> known[] = {
        {ReadFile(s.package / "d3d11.dll"), "package"},
        {PlayersDll, "player"},
        {SameSizeAsPackage(s), "player, package's size"},
        {PlayersOlderDll, "player's older"},
        {OtherProgramsDll, "other program"},
        {OlderModDll, "older KWOB"}};
    for (const auto& [content, name] : known) {
        if (bytes == content) return name;
    }
    // Damaged or mixed content gets a name of its own, so the comparison of states fails with
    // readable text.
    return "unknown bytes";
}

// "d3d11.dll: <holder>, backup: <holder>".
std::string DllState(const Scenario& s) {
    return "d3d11.dll: " + Holder(s, GameDll(s)) + ", backup: " + Holder(s, GameDllBackup(s));
}

// The lines between the start of the uninstallation and the mod folder's first line, with
// a log that ends early when the run throws.
struct UninstallOutcome {
    Lines lines;
    // What the InstallError said, or empty when the run completed.
    std::string error;
};

// Runs in the package folder, so the uninstaller can compare the game's DLL with the package's
// bytes. The retry case depends on it: no mod folder is there, and equal bytes alone show whose
// DLL it is.
UninstallOutcome UninstallFromPackage(Scenario& s, InstallFlags flags) {
    ScopedFakePlatform scope(s.fake);
    ScopedWorkingDirectory cwd(s.package);
    UninstallOutcome outcome;
    outcome.lines = LoggedLines([&](HtmlLog& log) {
        // Catches inside the logging function, so the lines written before the failure are still
        // returned. An exception that left it would lose them.
        try {
            UninstallMod(s.game, s.docs, flags, log);
        } catch (const InstallError& error) {
            outcome.error = error.what();
        }
    });
    return outcome;
}

// The lines from "Installing DLL and related files..." up to the next step's first line.
Lines DllStepOf(const Lines& lines) {
    // When the first line is absent, both searches end at the end of the list and the result is
    // empty, so a run that never reached this step fails the comparison.
    const auto from =
        std::find(lines.begin(), lines.end(), InfoLine("Installing DLL and related files..."));
    const auto to = std::find(from, lines.end(), InfoLine("Installing KWOB documents files..."));
    return Lines(from, to);
}

// The notice line "Simulate: " + `text` in a simulated run, nothing in a real one.
Lines SimulateNotice(bool simulated, const std::string& text) {
    return simulated ? Lines{NoticeLine("Simulate: " + text)} : Lines{};
}

// A situation before an installation or an uninstallation, and what each must do with it.
struct DllSituation {
    const char* name;
    // May run whole installations or uninstallations to reach the starting state, so snapshots
    // have to be taken after it.
    std::function<void(Scenario&)> arrange;
    DllOwner dll;         // whose DLL the procedures must see
    bool olderBackup;     // a d3d11.dll.backup is there before
    bool modFolderThere;  // Mods\KWOB Mod is there before
    // Both states have the form that DllState returns and are checked after real runs only.
    std::string afterInstall;
    std::string afterUninstall;
    std::string uninstallError;  // real mode; empty when the run completes
};

// Derives the lines of the DLL step from the situation. A player's DLL with an older backup gives
// the longest log: 11 lines when simulated, five of them notices for skipped changes, and 6 lines
// when real.
Lines ExpectedInstallDllStep(const Scenario& s, const DllSituation& c, bool simulated) {
    const auto notice = [simulated](const std::string& text) {
        return SimulateNotice(simulated, text);
    };
    Lines lines{InfoLine("Installing DLL and related files...")};
    // Only a DLL that is not the mod's is backed up. Backing up the mod's own DLL would overwrite
    // the player's copy from the first installation.
    if (c.dll == DllOwner::Player) {
        Append(lines, {InfoLine("Backing up file " + Q(GameDll(s)) + " to " + Q(GameDllBackup(s)) +
                                "...")});
        // The older backup is removed before the new one is written, and the log has no line for
        // it in a real run.
        if (c.olderBackup) Append(lines, notice("std::filesystem::remove"));
        Append(lines, notice("std::filesystem::copy_file"));
        Append(lines, {NoticeLine("Your own d3d11.dll was kept as " + Q(GameDllBackup(s)) +
                                  "; the uninstaller will put it back.")});
    }
    Append(lines, {InfoLine("Copying " + Q(s.package / "d3d11.dll") + " to " + Q(GameDll(s)))});
    Append(lines, notice("std::filesystem::create_directories"));
    // The backup is a copy, so the player's DLL is still in place at this point and has to be
    // replaced like an old DLL of the mod.
    if (c.dll != DllOwner::Nobody) {
        Append(lines, {WarningLine("Replacing file " + Q(GameDll(s)) + "...")});
        Append(lines, notice("std::filesystem::remove"));
    }
    Append(lines, notice("std::filesystem::copy_file"));
    Append(lines, {InfoLine("KWOB DLL is not blocked")});
    return lines;
}

// The lines up to the mod folder's first one, where the handling of the DLL is complete. The steps
// after it do not depend on whose DLL it was.
Lines ExpectedUninstallStart(const Scenario& s, const DllSituation& c, bool simulated) {
    const auto notice = [simulated](const std::string& text) {
        return SimulateNotice(simulated, text);
    };
    Lines lines{InfoLine("Uninstalling KWOB...")};
    if (c.dll == DllOwner::Player) {
        Append(lines,
               {WarningLine("Leaving " + Q(GameDll(s)) + " in place: it is not KWOB's d3d11.dll")});
    } else {
        Append(lines, {WarningLine("Deleting " + Q(GameDll(s)))});
        Append(lines, notice("std::filesystem::remove"));
        if (c.dll == DllOwner::Nobody && !simulated) return lines;  // the deletion throws
    }
    // The backup is given back only after the mod's DLL was deleted. With no DLL in the game
    // folder a backup stays where it is, as the case "no DLL, a backup left behind" expects.
    if (c.dll == DllOwner::Mod && c.olderBackup) {
        const std::string giveBack = "Giving back your own d3d11.dll: renaming " +
                                     Q(GameDllBackup(s)) + " to " + Q(GameDll(s));
        // The text is the same in both modes, but in a simulated run it is the notice itself
        // instead of a line followed by one.
        Append(lines, simulated ? notice(giveBack) : Lines{InfoLine(giveBack)});
    }
    const fs::path mod = s.docs / "Mods" / "KWOB Mod";
    // The wording depends on whether the folder is there. When it is not, a real run logs this
    // line and then throws, which is why many situations expect NoFile.
    Append(lines, {c.modFolderThere ? InfoLine("Recursively deleting directory " + Q(mod))
                                    : WarningLine("Deleting " + Q(mod))});
    return lines;
}

// Has to stay above the table, which copies it during initialization; objects in one source file
// are initialized in the order of their definitions.
const std::string NoFile = "Unable to remove file: file doesn't exist";

// Together the rows fix the rule for whose DLL is in the game folder. It counts as the mod's when
// the mod folder or the KWOB documents folder is there, or when its bytes equal the package's;
// otherwise it is the player's. The size does not decide.
const DllSituation DllSituations[] = {
    {"no DLL before", [](Scenario&) {}, DllOwner::Nobody, false, false,
     "d3d11.dll: package, backup: none", "d3d11.dll: none, backup: none", NoFile},
    {"the player's DLL before", [](Scenario& s) { WriteFile(GameDll(s), PlayersDll); },
     DllOwner::Player, false, false, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: none", NoFile},
    {"the player's DLL of the package DLL's size",
     [](Scenario& s) { WriteFile(GameDll(s), SameSizeAsPackage(s)); }, DllOwner::Player, false,
     false, "d3d11.dll: package, backup: player, package's size",
     "d3d11.dll: player, package's size, backup: none", NoFile},
    {"the player's DLL and an older backup",
     [](Scenario& s) {
         // Installing replaces the older backup with the current DLL. Uninstalling in this state
         // touches neither file, since the DLL is not the mod's.
         WriteFile(GameDll(s), PlayersDll);
         WriteFile(GameDllBackup(s), PlayersOlderDll);
     },
     DllOwner::Player, true, false, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: player's older", NoFile},
    {"KWOB's older DLL with the mod installed",
     [](Scenario& s) {
         // A full installation first, then other bytes in place of the DLL: the state that an
         // earlier version of the mod leaves. The bytes differ from the package's, so the
         // installed folders have to show whose it is.
         s.Install(0);
         WriteFile(GameDll(s), OlderModDll);
     },
     DllOwner::Mod, false, true, "d3d11.dll: package, backup: none",
     "d3d11.dll: none, backup: none", ""},
    {"KWOB's older DLL with only the documents folder installed",
     [](Scenario& s) {
         s.Install(0);
         WriteFile(GameDll(s), OlderModDll);
         // Only the KWOB documents folder is left as a sign of the mod, and it is enough. The
         // uninstallation deletes the DLL and then fails on the absent mod folder.
         fs::remove_all(s.docs / "Mods" / "KWOB Mod");
     },
     DllOwner::Mod, false, false, "d3d11.dll: package, backup: none",
     "d3d11.dll: none, backup: none", NoFile},
    {"KWOB's older DLL with only the mod folder installed",
     [](Scenario& s) {
         s.Install(0);
         WriteFile(GameDll(s), OlderModDll);
         // The opposite remainder: the mod folder alone is enough too. The DLL and the mod folder
         // are deleted before the absent documents folder ends the run.
         fs::remove_all(s.docs / "KWOB");
     },
     DllOwner::Mod, false, true, "d3d11.dll: package, backup: none",
     "d3d11.dll: none, backup: none", NoFile},
    {"a retry after a failure after the DLL was copied",
     [](Scenario& s) { fs::copy_file(s.package / "d3d11.dll", GameDll(s)); }, DllOwner::Mod, false,
     false, "d3d11.dll: package, backup: none", "d3d11.dll: none, backup: none", NoFile},
    {"installed over the player's DLL",
     [](Scenario& s) {
         // The order matters: the player's DLL must be there before the installation, which moves
         // its bytes to the backup.
         WriteFile(GameDll(s), PlayersDll);
         s.Install(0);
     },
     DllOwner::Mod, true, true, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: none", ""},
    {"the player's DLL put back by an uninstallation",
     [](Scenario& s) {
         WriteFile(GameDll(s), PlayersDll);
         s.Install(0);
         // After the whole cycle no folder of the mod is left, so the DLL that was given back
         // counts as the player's again and would be backed up anew.
         s.Uninstall(0);
     },
     DllOwner::Player, false, false, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: none", NoFile},
    {"the player's DLL put back by hand, the mod removed",
     [](Scenario& s) {
         s.Install(0);
         s.Uninstall(0);
         // Written after the uninstallation, which had no backup to give back, so the result is
         // the same as for a DLL that the mod never touched.
         WriteFile(GameDll(s), PlayersDll);
     },
     DllOwner::Player, false, false, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: none", NoFile},
    {"no DLL, a backup left behind", [](Scenario& s) { WriteFile(GameDllBackup(s), PlayersDll); },
     DllOwner::Nobody, true, false, "d3d11.dll: package, backup: player",
     "d3d11.dll: none, backup: player", NoFile},
    // The rule cannot tell this one apart: a DLL swapped in while the mod is installed
    // counts as the mod's.
    {"another DLL swapped in while the mod is installed",
     [](Scenario& s) {
         WriteFile(GameDll(s), PlayersDll);
         s.Install(0);
         // Taken for the mod's, this DLL is not backed up. The backup keeps the player's earlier
         // file, and that is the one an uninstallation puts back.
         WriteFile(GameDll(s), OtherProgramsDll);
     },
     DllOwner::Mod, true, true, "d3d11.dll: package, backup: player",
     "d3d11.dll: player, backup: none", ""},
};

// Runs `run` on each situation, simulated and real, each time on a fresh scenario. A
// simulated run must leave the disk as it was, a real one the DLLs of `c.*after`.
void ForEachDllSituation(const std::function<void(Scenario&, const DllSituation&, bool)>& run,
                         std::string DllSituation::*after) {
    for (const DllSituation& c : DllSituations) {
        for (const bool simulated : {true, false}) {
            // Adds the situation and the mode to the failures reported by `run`, whose own checks
            // do not name them.
            SCOPED_TRACE(std::string(c.name) + (simulated ? ", simulated" : ", real"));
            Scenario s;
            c.arrange(s);
            const std::string before = DllState(s);
            // Taken after `arrange`, whose installations change the disk, so a simulated run is
            // measured against the situation and not against the fresh scenario.
            const auto tree = SnapshotTree(s.temp.path());
            run(s, c, simulated);
            if (simulated) {
                EXPECT_EQ(SnapshotTree(s.temp.path()), tree);
            } else {
                // The pointer to member picks the column to check, so one loop serves the
                // installation and the uninstallation tests.
                EXPECT_EQ(DllState(s), c.*after) << "before: " << before;
            }
        }
    }
}

TEST(PlayersDllTest, InstallationSetsThePlayersDllAside) {
    ForEachDllSituation(
        [](Scenario& s, const DllSituation& c, bool simulated) {
            const Lines lines = s.Install(simulated ? SimulateFlag : 0u);
            EXPECT_EQ(DllStepOf(lines), ExpectedInstallDllStep(s, c, simulated));
            // A simulated run ends with one more notice, so the line about completion is second
            // from the end there and last in a real run.
            EXPECT_EQ(lines[lines.size() - (simulated ? 2 : 1)],
                      InfoLine("Installation complete. Looks like everything worked ok."));
        },
        &DllSituation::afterInstall);
}

TEST(PlayersDllTest, UninstallationKeepsOrGivesBackThePlayersDll) {
    ForEachDllSituation(
        [](Scenario& s, const DllSituation& c, bool simulated) {
            const UninstallOutcome outcome = UninstallFromPackage(s, simulated ? SimulateFlag : 0u);
            const Lines expected = ExpectedUninstallStart(s, c, simulated);
            // Only the start of the log is compared, and this check keeps the range below inside
            // the list when a run ended early.
            ASSERT_GE(outcome.lines.size(), expected.size());
            EXPECT_EQ(Lines(outcome.lines.begin(),
                            outcome.lines.begin() + static_cast<std::ptrdiff_t>(expected.size())),
                      expected);
            // Simulated runs complete in each situation, as they do not find out that a file is
            // absent.
            EXPECT_EQ(outcome.error, simulated ? "" : c.uninstallError);
        },
        &DllSituation::afterUninstall);
}

TEST(PlayersDllTest, TwoWholeCyclesKeepThePlayersBytes) {
    Scenario s;
    WriteFile(GameDll(s), PlayersDll);
    s.Install(0);
    EXPECT_EQ(DllState(s), "d3d11.dll: package, backup: player");
    // The second installation finds the package's DLL in the game folder. It must not set that one
    // aside, or the player's bytes in the backup would be lost.
    s.Install(0);
    EXPECT_EQ(DllState(s), "d3d11.dll: package, backup: player");
    EXPECT_EQ(UninstallFromPackage(s, 0).error, "");
    EXPECT_EQ(DllState(s), "d3d11.dll: player, backup: none");
    EXPECT_EQ(ReadFile(GameDll(s)), PlayersDll);

    // The second uninstallation recognizes the DLL as the player's and leaves it, then stops at
    // the absent mod folder; the last log line names that folder.
    const UninstallOutcome second = UninstallFromPackage(s, 0);
    EXPECT_EQ(second.error, NoFile);
    ASSERT_FALSE(second.lines.empty());
    EXPECT_EQ(second.lines.back(), WarningLine("Deleting " + Q(s.docs / "Mods" / "KWOB Mod")));
    EXPECT_EQ(DllState(s), "d3d11.dll: player, backup: none");
}

TEST(PlayersDllTest, AFailedSetAsideStopsTheInstallationBeforeTheCopy) {
    Scenario s;
    WriteFile(GameDll(s), PlayersDll);
    // A backup that cannot be replaced: a folder with something in it.
    WriteFile(GameDllBackup(s) / "keep.txt", "x");
    const Lines lines = s.Install(0);
    ASSERT_GE(lines.size(), 3u);
    // The line about the backup is directly followed by the two closing lines, so the copying of
    // the mod's DLL was never started.
    EXPECT_EQ(lines[lines.size() - 3],
              InfoLine("Backing up file " + Q(GameDll(s)) + " to " + Q(GameDllBackup(s)) + "..."));
    EXPECT_TRUE(IsErrorLineStartingWith(lines[lines.size() - 2], "Installer failed!: "));
    EXPECT_EQ(lines.back(), s.Failure("", true, true).back());
    // The player's DLL is unchanged and so is the folder in the way: the installer goes no further
    // than it can without losing a file.
    EXPECT_EQ(ReadFile(GameDll(s)), PlayersDll);
    EXPECT_EQ(ReadFile(GameDllBackup(s) / "keep.txt"), "x");
}

}  // namespace
