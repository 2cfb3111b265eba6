// The real program, run unattended as a launcher script runs it: no display at all, a Wine
// prefix with the libraries the mod needs, the game's folders and the package on real disk.
// Its standard output, standard error, exit status, log file and the disk after each run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "game_directories.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "library_checks.h"
#include "log_capture.h"
#include "prefix_fixture.h"
#include "scoped_environment.h"
#include "stand_in_process.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "text_log.h"
#include "tree_snapshot.h"
#include "install.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

// status holds the exit code of a program that ended by itself, or 1000 plus the signal number of
// one that a signal ended. The -1 stands until the program has been waited for.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `arguments` and only the environment `environment` in `workingDir`,
// with no display, its output in files in `outputFolder`, and waits.
ProgramRun RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
                      std::vector<std::string> environment, const fs::path& workingDir,
                      const fs::path& outputFolder) {
    ProgramRun run;
    // Each run into the same folder replaces these two files. WineGame passes its root, which is
    // outside the Games and Documents trees, so they do not show up in GameSnapshot.
    const fs::path out = outputFolder / "stdout";
    const fs::path err = outputFolder / "stderr";
    // words owns the text that argv points into. It must not grow or change once the pointers are
    // taken, since a reallocation would leave them dangling.
    std::vector<std::string> words{PathText(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // posix_spawn wants pointers to mutable characters and a null pointer at the end. That is why
    // environment is taken by value: the pointers refer to this function's own copy, which lives
    // until the child has been waited for.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Files instead of pipes let the child write any amount while this process just waits; a full
    // pipe that nobody reads would block both. O_TRUNC drops the output of the run before.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the child in the order they were added, so the test process keeps its own
    // working directory. The output files are opened before the change of folder, but the program
    // is started after it, so a relative program path would be looked up in workingDir.
    posix_spawn_file_actions_addchdir_np(&actions, workingDir.c_str());
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path and does not search PATH. It returns the error number
    // instead of setting errno, so anything but 0 means that there is no child to wait for.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + words[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Exit codes end at 255, so adding 1000 keeps the two kinds of end apart: a program killed by
    // signal 11 gives 1011, which no expected exit status can match by accident.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// A game under Wine: the prefix, the game's installation and documents folders, the package.
class WineGame {
public:
    // m_root is initialised before this body runs, although it is declared last in the class, so
    // Create can already build paths from it.
    WineGame() { Create(); }

    // Removes everything and creates the same machine again, at the same paths.
    void Recreate() {
        // This also deletes the log file and the captured output of earlier runs, so whatever a
        // test still needs from them must be read before. The TempDir object itself stays, which
        // keeps the paths the same.
        fs::remove_all(m_root.path());
        Create();
    }

    fs::path prefix() const { return m_root / "prefix"; }
    fs::path system32() const { return prefix() / "drive_c" / "windows" / "system32"; }
    fs::path installDir() const { return m_root / "Games" / "The Sims 4"; }
    fs::path docsDir() const { return m_root / "Documents" / "Electronic Arts" / "The Sims 4"; }
    fs::path package() const { return m_root / "package"; }
    fs::path home() const { return m_root / "home"; }
    fs::path logFile() const { return m_root / "logs" / "kwob-log.html"; }

    // Covers the game's installation and documents trees and leaves out the prefix, the home, the
    // package, the log and the captured output. A test that cares about the prefix has to take a
    // snapshot of it separately.
    std::map<std::string, std::string> GameSnapshot() const {
        std::map<std::string, std::string> snapshot;
        for (const fs::path& top : {m_root / "Games", m_root / "Documents"}) {
            // The top folder's name goes in front of each key, so that equal relative paths in the
            // two trees stay separate entries.
            for (const auto& entry : SnapshotTree(top))
                snapshot[PathText(top.filename() / entry.first)] = entry.second;
        }
        return snapshot;
    }

    // Runs `program` (the installer's build by default) with `arguments` in `workingDir` (the
    // package folder by default), with no display, and waits.
    ProgramRun Run(const std::vector<std::string>& arguments,
                   const fs::path& program = KWOB_PROGRAM,
                   std::optional<fs::path> workingDir = std::nullopt) const {
        // This list is the program's whole environment. Nothing is inherited from the test
        // process, so a DISPLAY or WINEDLLOVERRIDES set on the developer's machine cannot change
        // the result.
        return RunProgram(program, arguments,
                          {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "WINEPREFIX=" + PathText(prefix()),
                           "HOME=" + PathText(home()), "USER=player"},
                          workingDir.value_or(package()), m_root.path());
    }

private:
    // Needs an empty or missing root: create_symlink and the copy of the package's DLL throw when
    // their target is already there, which is why Recreate removes everything first.
    void Create() {
        fs::create_directories(prefix() / "dosdevices");
        // The link is relative to the dosdevices folder, so it leads to drive_c in the prefix. It
        // may be made before drive_c exists; it dangles until the loop below creates the folders.
        fs::create_symlink("../drive_c", prefix() / "dosdevices" / "c:");
        // One fixture DLL is copied under the name of each library the mod needs. Creating the
        // folder again on each pass does nothing, and overwrite_existing keeps a name that comes
        // up twice from throwing.
        for (const char* library : RequisiteLibraries()) {
            fs::create_directories(system32());
            fs::copy_file(FixtureDir() / "x64.dll", system32() / library,
                          fs::copy_options::overwrite_existing);
        }
        WriteFile(installDir() / "Game" / "Bin" / "TS4_x64.exe", "game");
        fs::create_directories(docsDir() / "Mods");
        // A real installation turns this value into 0, and a simulated one leaves it at 1. The
        // expected Options.ini texts in the install and uninstall test depend on this exact
        // content.
        WriteFile(docsDir() / "Options.ini", "[options]\nforcedx9 = 1\n");
        fs::create_directories(home());
        fs::create_directories(logFile().parent_path());
        fs::create_directories(package());
        // The package needs a DLL that can really be loaded: with a plain text file in its place
        // the installation ends with "Unable to load the KWOB DLL", as a test below shows.
        fs::copy_file(FixtureDir() / "x64.dll", package() / "d3d11.dll");
        WriteFile(package() / "KWOB" / "Settings.ini", "[settings]\n");
        WriteFile(package() / "KWOB Mod" / "kwob.package", "mod");
    }

    TempDir m_root;
};

// ArgumentsOf and RunAsTheWizard each translate a step, one for the program and one for the calls
// in this process. The two must stay equivalent, because their logs are compared line by line.
enum class Step { Install, SimulatedInstall, Uninstall };

// Both folders are given explicitly, so these runs do not depend on detecting them. The log goes
// to the same path each time.
std::vector<std::string> ArgumentsOf(Step step, const WineGame& game) {
    std::vector<std::string> arguments{"--unattended",
                                       "--mode",
                                       step == Step::Uninstall ? "uninstall" : "install",
                                       "--install-dir",
                                       PathText(game.installDir()),
                                       "--docs-dir",
                                       PathText(game.docsDir()),
                                       "--log",
                                       PathText(game.logFile()),
                                       "--no-dll-override"};
    // The simulation is an installation with one more flag, so it shares the mode chosen above.
    if (step == Step::SimulatedInstall) arguments.push_back("-s");
    return arguments;
}

// Runs `step` in this process, as the wizard runs it, writing into `log`; like the program's
// runs (--no-dll-override) it leaves the prefix's registry alone.
void RunAsTheWizard(Step step, const WineGame& game, HtmlLog& log) {
    // The program is started in the package folder by default, so the run in this process needs
    // the same working directory to find the same files.
    ScopedWorkingDirectory cwd(game.package());
    if (step == Step::Uninstall) {
        // The failure is part of what is being compared: its error line is already in the log when
        // the exception arrives, so the exception is dropped and the page can still be read.
        // Letting it escape would end the replay of a failing uninstallation.
        try {
            UninstallRecordingFailure(game.installDir(), game.docsDir(), SkipDllOverrideFlag, log);
        } catch (const std::exception&) {
        }
        return;
    }
    // SkipDllOverrideFlag corresponds to --no-dll-override and SimulateFlag to -s.
    // ModifyConfigFlag has no counterpart in ArgumentsOf, as the program changes Options.ini
    // without being asked to.
    const InstallFlags flags = ModifyConfigFlag | SkipDllOverrideFlag |
                               (step == Step::SimulatedInstall ? SimulateFlag : 0);
    InstallMod(game.installDir(), game.docsDir(), flags, log);
}

// The page that the wizard shows for the last of `steps`, each run on the machine as the
// ones before it left it: the machine is made again and the earlier steps replayed.
std::string WizardPageOf(const std::vector<Step>& steps, WineGame& game) {
    // The c_str() pointers belong to temporary strings that die at the end of this declaration, so
    // they can be read during construction and not later.
    ScopedEnvironment environment(
        {{"WINEPREFIX", PathText(game.prefix()).c_str()}, {"HOME", PathText(game.home()).c_str()}});
    game.Recreate();
    // The machine that the program's start-up chooses in that environment.
    ChooseGamePrefix(std::nullopt, {});
    // Written as i + 1 < size, the loop does nothing for a single step and cannot wrap around for
    // an empty list. The list must still hold at least one step, because steps.back() is used
    // below. With three steps, 0 and 1 are replayed here and 2 is the one whose page is kept.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        // The earlier steps matter for what they do to the disk; their pages are thrown away. Each
        // step gets a log of its own, as each run of the program does.
        std::ostringstream ignored;
        TextLogPage page(ignored);
        HtmlLog log(page);
        RunAsTheWizard(steps[i], game, log);
    }
    LogView view;
    {
        // The inner block ends the log's life before the page's source is read, and view outlives
        // the log that writes into it.
        HtmlLog log(view.window());
        RunAsTheWizard(steps.back(), game, log);
    }
    // The chosen prefix is state of this process, not of the WineGame, so it is cleared here
    // before other tests run in the same process.
    UseGamePrefix(std::nullopt);
    return view.PageSource();
}

// The text lines of `page`, one per log line, as the program prints them: the level's word
// and the text between the level's markup.
std::string TextOf(const std::string& page) {
    std::string text;
    for (const std::string& line : SplitLines(page)) {
        // A line of the page without a level's markup is skipped, so the page's frame adds nothing
        // to the text. A warning about deleting a file comes out as "warning: Deleting ..." and a
        // line break.
        if (auto levelAndText = LevelAndTextOf(line)) {
            text += LevelWord(levelAndText->first) + levelAndText->second + "\n";
        }
    }
    return text;
}

// Runs four steps on one machine, each starting from what the step before left. Every step is
// checked three ways: the program's output and status, the files on disk, and the page that the
// same steps produce in this process.
TEST(UnattendedProgram, InstallsUninstallsAndSaysWhatHappened) {
    WineGame game;
    const fs::path installedDll = game.installDir() / Layout().GameBinFolder / "d3d11.dll";
    const fs::path installedMod = game.docsDir() / "Mods" / "KWOB Mod";
    const fs::path modDocs = game.docsDir() / "KWOB";
    struct Expected {
        Step step;
        int status;
        std::vector<std::string> outParts;  // lines of standard output, in this order
        std::string err;
        bool installed;  // the mod's three parts are in place afterwards
        const char* options;
    };
    // The second uninstallation fails because the first one already removed d3d11.dll. The same
    // text is expected twice, as the error line on standard output and alone on standard error.
    const std::string uninstallFailure =
        "Uninstaller failed!: Unable to remove file: file doesn't exist";
    const std::string NotSettingOverride =
        "Not setting the DLL override \"d3d11\"=\"native,builtin\" under "
        "HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides in the "
        "Wine prefix " +
        PathText(game.prefix()) + " (--no-dll-override).";
    // The rows depend on their order. Options.ini shows it: forcedx9 is still 1 after the
    // simulation, 0 after the installation, and stays 0 after the uninstallation, which does not
    // put the old value back. A row inserted between them changes what the later ones must expect.
    const Expected steps[] = {
        {Step::SimulatedInstall,
         0,
         {"Sims 4 Install Dir: " + PathText(game.installDir()),
          "note: Simulate: std::filesystem::copy_file",
          "Installation complete. Looks like everything worked ok.",
          "note: Simulate: This is the end of the simulated installation. Absolutely nothing was "
          "changed.",
          NotSettingOverride,
          "warning: The game will not load the mod's d3d11.dll: nothing in the game's environment "
          "or the prefix's registry sets d3d11"},
         "",
         false,
         "[options]\nforcedx9 = 1\n"},
        {Step::Install,
         0,
         {"Sims 4 Install Dir: " + PathText(game.installDir()),
          "System DLL found. Using " + Q(game.system32() / "user32.dll") +
              " for library \"user32.dll\"",
          "warning: Backup failed. Source file doesn't exist.",
          "Installation complete. Looks like everything worked ok.", NotSettingOverride,
          "warning: The game will not load the mod's d3d11.dll: nothing in the game's environment "
          "or the prefix's registry sets d3d11, so Wine loads its own built-in d3d11.dll first. "
          "Start the game with WINEDLLOVERRIDES=\"d3d11=n,b\" in its environment."},
         "",
         true,
         "[options]\nforcedx9 = 0\n"},
        {Step::Uninstall,
         0,
         {"Uninstalling KWOB...", "warning: Deleting " + Q(installedDll),
          "Uninstallation complete. Thanks for trying KWOB."},
         "",
         false,
         "[options]\nforcedx9 = 0\n"},
        {Step::Uninstall,
         1,
         {"Uninstalling KWOB...", "warning: Deleting " + Q(installedDll),
          "error: " + uninstallFailure},
         uninstallFailure + "\n",
         false,
         "[options]\nforcedx9 = 0\n"},
    };
    std::vector<Step> done;
    for (const Expected& expected : steps) {
        done.push_back(expected.step);
        SCOPED_TRACE("step " + std::to_string(done.size()));
        const auto before = game.GameSnapshot();
        const ProgramRun run = game.Run(ArgumentsOf(expected.step, game));
        EXPECT_EQ(run.status, expected.status);
        EXPECT_EQ(run.err, expected.err);
        std::size_t at = 0;
        for (const std::string& part : expected.outParts) {
            // A part must begin a line, so it is searched with a line break in front. The very
            // first line has none, which the check for position 0 covers. After "Uninstalling
            // KWOB..." (20 characters) at is 20, exactly where the line break before the next part
            // stands. After a later match, at points to the part's last character, still ahead of
            // the next line break.
            const std::size_t found = run.out.find("\n" + part, at == 0 ? 0 : at);
            const bool first = at == 0 && run.out.rfind(part, 0) == 0;
            ASSERT_TRUE(first || found != std::string::npos) << part << "\nin:\n" << run.out;
            at = first ? part.size() : found + part.size();
        }
        // The failing run's output is pinned as a whole, so any line before, between or after
        // these three makes the test fail.
        if (expected.status == 1) {
            EXPECT_EQ(run.out, "Uninstalling KWOB...\nwarning: Deleting " + Q(installedDll) +
                                   "\nerror: " + uninstallFailure + "\n");
        }
        EXPECT_EQ(fs::exists(installedDll), expected.installed);
        EXPECT_EQ(fs::exists(installedMod / "kwob.package"), expected.installed);
        EXPECT_EQ(fs::exists(modDocs / "Settings.ini"), expected.installed);
        EXPECT_EQ(ReadFile(game.docsDir() / "Options.ini"), expected.options);
        if (expected.step == Step::SimulatedInstall || expected.status == 1) {
            EXPECT_EQ(game.GameSnapshot(), before);
        }

        // The log file holds the page the wizard shows for the same run, and the printed
        // lines are that page's lines.
        const std::string logFile = ReadFile(game.logFile());
        const auto after = game.GameSnapshot();
        // The replay runs all steps so far, not just the current one, and its result stays on
        // disk. The next pass of the loop therefore starts the program on the machine that the
        // replay left, which is why its state is compared with the program's.
        const std::string wizardPage = WizardPageOf(done, game);
        EXPECT_EQ(game.GameSnapshot(), after);  // the replay reached the same state
        EXPECT_EQ(logFile, wizardPage);
        EXPECT_EQ(run.out, TextOf(wizardPage));
    }
}

// None of these runs may change anything, so all of them share one machine and one snapshot.
// Status 2 marks a run that could not begin, unlike the 1 of an installation or uninstallation
// that failed.
TEST(UnattendedProgram, MissingDirectoriesAndBadUsageEndWithTwo) {
    WineGame game;
    const auto before = game.GameSnapshot();
    const std::string installMissing =
        "The Sims 4 installation directory was not found. Give it with --install-dir DIR.\n";
    // The prefix has no documents folder for the user at all: the detection fails, and says so.
    const std::string docsMissing =
        "The Sims 4 documents directory was not found (Unable to determine current user's "
        "documents directory). Give it with --docs-dir DIR.\n";
    const std::string noMode =
        "An unattended run needs --unattended with --mode install or --mode uninstall.\n";
    const struct {
        std::vector<std::string> arguments;
        std::string err;  // standard error begins with it
    } cases[] = {
        {{"-u", "-m", "install"}, installMissing + docsMissing},
        {{"-u", "-m", "uninstall", "--install-dir", PathText(game.installDir())}, docsMissing},
        {{"-u", "-m", "install", "--docs-dir", PathText(game.docsDir()), "-s"}, installMissing},
        {{"-u"}, noMode},
        {{"-u", "--mode", "repair"}, noMode},
        {{"-u", "-m", "install", "--bogus"}, "Unknown long option 'bogus'"},
        {{"-u", "--log"}, "Option 'log' requires a value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const ProgramRun run = game.Run(c.arguments);
        EXPECT_EQ(run.status, 2);
        // Searching backwards from position 0 can match at the start only, so this compares the
        // beginning and lets more text follow, such as after the errors about options.
        EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(game.GameSnapshot(), before);
    }
}

TEST(UnattendedProgram, RefusesWhileTheGameRunsAndInstallsOnceItEnded) {
    WineGame game;
    const std::string gameAsWineShowsIt =
        "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe";
    StandInProcess standIn(StandInProcess::SleepingAs(gameAsWineShowsIt));
    // A new process may not show the wanted command line at once, and a run started too early
    // would find no game. The loop checks every 50 ms and gives up after 200 tries, about 10
    // seconds.
    for (int tries = 0; FirstCommandLineElement(standIn.pid()) != gameAsWineShowsIt; ++tries) {
        ASSERT_LT(tries, 200) << "the stand-in did not start";
        usleep(50000);
    }
    const auto before = game.GameSnapshot();
    for (Step step : {Step::Install, Step::Uninstall, Step::SimulatedInstall}) {
        const ProgramRun run = game.Run(ArgumentsOf(step, game));
        if (step == Step::SimulatedInstall) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err.rfind("warning: The Sims 4 is running; simulate mode", 0), 0u)
                << run.err;
            // The simulated run goes ahead and writes its log. It is removed here so that the
            // check at the end of the loop, that no log exists, holds for this step as well as for
            // the refused ones.
            fs::remove(game.logFile());
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err,
                      "error: The Sims 4 is running; close it and run the installer again.\n");
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(game.GameSnapshot(), before);
        EXPECT_FALSE(fs::exists(game.logFile()));
    }

    // The same untouched machine now accepts the installation, which shows that the running
    // process alone caused the refusals.
    standIn.Stop();
    const ProgramRun run = game.Run(ArgumentsOf(Step::Install, game));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(game.installDir() / Layout().GameBinFolder / "d3d11.dll"));
}

// Gives the prefix folder at `prefix` and everything in it the owner `owner`.
void GivePrefixTo(const fs::path& prefix, uid_t owner) {
    // lchown changes a link itself and not what it points to. This matters for dosdevices/c:, and
    // the iterator does not follow links to folders either, so nothing is visited twice or outside
    // the prefix. A failed assertion here leaves this helper, not the test that called it.
    ASSERT_EQ(lchown(prefix.c_str(), owner, owner), 0);
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        ASSERT_EQ(lchown(entry.path().c_str(), owner, owner), 0) << entry.path();
}

// As root (sudo) on a prefix that another user owns, a run stops before its first change and
// says to run it as that user; on a prefix that root owns, it installs and uninstalls.
TEST(UnattendedProgram, AsRootChangesOnlyAPrefixThatRootOwns) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the prefix another owner";
    WineGame game;
    const fs::path installedDll = game.installDir() / Layout().GameBinFolder / "d3d11.dll";
    // The mod is installed while root still owns the prefix, so that the refused uninstallation
    // below has files it could have removed.
    ASSERT_EQ(game.Run(ArgumentsOf(Step::Install, game)).status, 0);
    ASSERT_TRUE(fs::exists(installedDll));

    // Only the prefix changes hands; the game's folders stay as they were, so the refusal must
    // come from the prefix's owner. The expected message names that owner, which requires the
    // system to call user 65534 "nobody".
    GivePrefixTo(game.prefix(), 65534);
    const std::string refusal =
        "The Wine prefix " + Q(game.prefix()) +
        " belongs to nobody, and the installer runs as root: files it makes there would be "
        "root's, and nobody's Wine could not change them, so nothing was changed. Run the "
        "installer as nobody, without sudo.";
    for (Step step : {Step::Install, Step::Uninstall}) {
        SCOPED_TRACE(step == Step::Install ? "install" : "uninstall");
        const auto before = game.GameSnapshot();
        // GameSnapshot does not include the prefix, so it is compared on its own to show that the
        // refused run left it alone too.
        const auto prefixBefore = SnapshotTree(game.prefix());
        const ProgramRun run = game.Run(ArgumentsOf(step, game));
        EXPECT_EQ(run.status, 1);
        const std::string failed = step == Step::Install ? "Installer failed!: " + refusal
                                                         : "Uninstaller failed!: " + refusal;
        EXPECT_NE(run.out.find("\nerror: " + failed + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(game.GameSnapshot(), before);
        EXPECT_EQ(SnapshotTree(game.prefix()), prefixBefore);
    }

    // With the owner set back to root, the same uninstallation goes through.
    GivePrefixTo(game.prefix(), 0);
    EXPECT_EQ(game.Run(ArgumentsOf(Step::Uninstall, game)).status, 0);
    EXPECT_FALSE(fs::exists(installedDll));
}

// A portable download: the program with the package beside it, started from another folder.
TEST(UnattendedProgram, TakesThePackageBesideItselfWhenTheWorkingFolderLacksIt) {
    WineGame game;
    const fs::path download = game.home() / "Downloads" / "KWOB Installer";
    fs::create_directories(download);
    fs::copy(game.package(), download, fs::copy_options::recursive);
    // The program is copied into the download, since the folder it is started from is where it
    // looks for a package beside itself.
    const fs::path program = download / "kwob-installer";
    fs::copy_file(KWOB_PROGRAM, program);
    const fs::path elsewhere = game.home() / "elsewhere";
    fs::create_directories(elsewhere);
    const fs::path installedDll = game.installDir() / Layout().GameBinFolder / "d3d11.dll";
    // No --package is given, so the program has to find the files by itself.
    const std::vector<std::string> install = {"-u",
                                              "-m",
                                              "install",
                                              "--install-dir",
                                              PathText(game.installDir()),
                                              "--docs-dir",
                                              PathText(game.docsDir())};

    // Without the package beside it either, nothing is done, and the message says why.
    fs::remove_all(download / "KWOB Mod");
    const auto before = game.GameSnapshot();
    ProgramRun run = game.Run(install, program, elsewhere);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) were not found: " +
                           Q(elsewhere) + " lacks d3d11.dll, KWOB and KWOB Mod; " + Q(download) +
                           " lacks KWOB Mod. Give their folder with --package DIR.\n");
    EXPECT_EQ(game.GameSnapshot(), before);

    // A package in the working folder decides, even when the one beside the program differs.
    WriteFile(elsewhere / "d3d11.dll", "not a DLL");
    fs::create_directories(elsewhere / "KWOB");
    fs::create_directories(elsewhere / "KWOB Mod");
    run = game.Run(install, program, elsewhere);
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Unable to load the KWOB DLL")) << run.out;
    EXPECT_FALSE(fs::exists(installedDll));

    // Now the working folder is empty again and the download is complete, so the third run must
    // fall back to the files beside the program.
    fs::remove_all(elsewhere);
    fs::create_directories(elsewhere);
    fs::copy(game.package() / "KWOB Mod", download / "KWOB Mod", fs::copy_options::recursive);
    run = game.Run(install, program, elsewhere);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(ReadFile(installedDll), ReadFile(game.package() / "d3d11.dll"));
}

TEST(UnattendedProgram, HelpPrintsTheUsageAndEndsWithZero) {
    WineGame game;
    // Asking for help wins over the missing --mode, which alone would end with 2. The usage is
    // expected on standard error.
    const ProgramRun run = game.Run({"--unattended", "--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Contains(run.err, "-u, --unattended")) << run.err;
    EXPECT_TRUE(Contains(run.err, "--install-dir=<str>")) << run.err;
}

// A player's home with one launcher's prefix that a Proton build made, the game's
// libraries in its system32 and the package beside the home.
struct ProtonHomeCase {
    // name labels a failure, and launcher is the word expected in the run's output. layOut builds
    // the prefix in the given home and returns where its folder, root, game and documents are.
    const char* name;
    const char* launcher;
    std::function<ProtonMade(const fs::path& home)> layOut;
};

// The ways the player may point the run at the prefix.
struct NamingWay {
    const char* name;
    bool prefixInEnvironment;
    // Has an effect only together with prefixInEnvironment.
    bool folderNotPrefix;  // WINEPREFIX names the launcher's folder, not the prefix in it
    bool installDirOnly;
};

// Tries each of the four layouts with each of the four ways, 16 installations in all. The
// documents folder is not given in any of them, so the program must find it from the prefix.
TEST(UnattendedProgram, InstallsIntoTheProtonPrefixsOwnDocumentsWhateverNamesIt) {
    const ProtonHomeCase layouts[] = {
        {"Heroic with Proton, the game outside", "Heroic",
         [](const fs::path& home) {
             const ProtonMade made =
                 MakeProtonPrefix(home, "Games/Heroic/Prefixes/default/The Sims 4", true,
                                  ProtonDocuments::InPrefix, "Games/Heroic/The Sims 4");
             WriteFile(home / ".config/heroic/GamesConfig/sims.json",
                       HeroicGameJson({"sims", made.folder, HeroicWine::Proton}));
             return made;
         }},
        {"Lutris with steamuser", "Lutris",
         [](const fs::path& home) {
             const ProtonMade made = MakeProtonPrefix(home, "Games/ea-app", false);
             WriteFile(home / ".local/share/lutris/games/ea-app.yml", LutrisGameYml(made.folder));
             return made;
         }},
        {"documents on drive D:", "Wine",
         [](const fs::path& home) {
             return MakeProtonPrefix(home, ".wine", false, ProtonDocuments::OnDriveD);
         }},
        {"documents in a Linux folder", "Heroic",
         [](const fs::path& home) {
             return MakeProtonPrefix(home, "Games/Heroic/Prefixes/default/Sims", true,
                                     ProtonDocuments::InLinuxFolder);
         }},
    };
    const NamingWay ways[] = {
        {"nothing given", false, false, false},
        {"WINEPREFIX naming the launcher's folder", true, true, false},
        {"WINEPREFIX naming the prefix", true, false, false},
        {"--install-dir only", false, false, true},
    };
    for (const ProtonHomeCase& layout : layouts) {
        for (const NamingWay& way : ways) {
            SCOPED_TRACE(std::string(layout.name) + ", " + way.name);
            // Every combination gets a new root, since an installation changes the home and would
            // influence the next one.
            TempDir root;
            const fs::path home = root / "home";
            const ProtonMade made = layout.layOut(home);
            for (const char* library : RequisiteLibraries())
                WriteFile(made.root / "drive_c/windows/system32" / library,
                          ReadFile(FixtureDir() / "x64.dll"));
            const fs::path package = root / "package";
            WriteFile(package / "d3d11.dll", ReadFile(FixtureDir() / "x64.dll"));
            WriteFile(package / "KWOB/Settings.ini", "[settings]\n");
            WriteFile(package / "KWOB Mod/kwob.package", "mod");
            std::vector<std::string> environment{"PATH=/usr/bin:/bin", "LANG=C.UTF-8",
                                                 "HOME=" + PathText(home), "USER=player"};
            if (way.prefixInEnvironment) {
                environment.push_back("WINEPREFIX=" +
                                      PathText(way.folderNotPrefix ? made.folder : made.root));
            }
            // Unlike ArgumentsOf, this leaves out --no-dll-override, so the run also deals with
            // the prefix's d3d11 setting, which the last lines of the output report.
            std::vector<std::string> arguments{"-u", "-m", "install"};
            if (way.installDirOnly) {
                arguments.insert(arguments.end(), {"--install-dir", PathText(made.game)});
            }
            const ProgramRun run =
                RunProgram(KWOB_PROGRAM, arguments, environment, package, root.path());
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(Contains(run.out, "Sims 4 Documents Dir: " + PathText(made.docs)))
                << run.out;
            // The last line, the verdict on the game's d3d11.dll, and the line about the
            // value before it name the prefix's launcher.
            const std::string out = run.out;
            // Starting at size - 2 skips the line break that ends the output. For "a\nbc\n" the
            // search begins at 3 and finds 1, so the last line starts at 2. The next search finds
            // nothing, and npos + 1 wraps to 0, the start of "a".
            const std::size_t lastLine = out.rfind('\n', out.size() - 2) + 1;
            const std::size_t lineBefore = out.rfind('\n', lastLine - 2) + 1;
            EXPECT_TRUE(Contains(out.substr(lastLine), "load the mod's d3d11.dll: ")) << out;
            // This piece reaches to the end of the output, so it takes in both of the last two
            // lines.
            EXPECT_TRUE(Contains(out.substr(lineBefore), layout.launcher)) << out;
            EXPECT_TRUE(fs::exists(made.game / Layout().GameBinFolder / "d3d11.dll"));
            // The files must be in the documents folder that the layout reported, including those
            // on drive D: or in a Linux folder, and not merely in some folder that the program
            // created.
            EXPECT_TRUE(fs::exists(made.docs / "Mods/KWOB Mod/kwob.package"));
            EXPECT_TRUE(fs::exists(made.docs / "KWOB/Settings.ini"));
        }
    }
}

}  // namespace
