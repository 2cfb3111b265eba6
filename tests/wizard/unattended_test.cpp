// Unattended runs inside the test process, on a game machine whose detection and Direct3D 11
// answer as each case needs: the command line, which directories are used, the warnings, the
// exit status; and the wizards with directories from the command line.
#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/textctrl.h>

#include <sstream>

#include "dialog_script.h"
#include "game_machine.h"
#include "kwob_installer.h"
#include "log_capture.h"
#include "temp_dir.h"
#include "test_text.h"
#include "text/path_text.h"
#include "toolkit/wx_text.h"
#include "unattended.h"
#include "wizard_harness.h"

namespace fs = std::filesystem;
using Found = GameMachine::Found;

namespace {

// One command line and the request it must give. When valid is false the loop reads none of the
// fields after it, so those rows hold zeros and nulls. A null directory or log file means the
// request must leave that value unset, not set it to an empty path.
struct RequestCase {
    const char* arguments;
    bool valid;
    int mode;
    InstallFlags flags;
    const char* installDir;
    const char* docsDir;
    const char* logFile;
};

TEST(UnattendedCommandLine, GivesModeFlagsDirectoriesAndLogFile) {
    // The expected flags show the defaults. A plain install carries ModifyConfigFlag, and
    // --no-options-edit takes it away, leaving 0. An uninstall never carries it, so there
    // --no-options-edit changes nothing and "-s" leaves SimulateFlag alone. The last three rows
    // lack a mode, spell it with a capital letter, or do not ask for an unattended run.
    const RequestCase cases[] = {
        {"-u -m install", true, InstallMode, ModifyConfigFlag, nullptr, nullptr, nullptr},
        {"--unattended --mode install -s", true, InstallMode, ModifyConfigFlag | SimulateFlag,
         nullptr, nullptr, nullptr},
        {"-u -m install --no-options-edit", true, InstallMode, 0, nullptr, nullptr, nullptr},
        {"-u -m uninstall", true, UninstallMode, 0, nullptr, nullptr, nullptr},
        {"-u -m install --no-dll-override", true, InstallMode,
         ModifyConfigFlag | SkipDllOverrideFlag, nullptr, nullptr, nullptr},
        {"-u -m uninstall --no-dll-override -s", true, UninstallMode,
         SkipDllOverrideFlag | SimulateFlag, nullptr, nullptr, nullptr},
        {"-u -m uninstall -s --no-options-edit", true, UninstallMode, SimulateFlag, nullptr,
         nullptr, nullptr},
        {"-u -m install --install-dir /g --docs-dir=/d --log /l.html", true, InstallMode,
         ModifyConfigFlag, "/g", "/d", "/l.html"},
        {"-u --install-dir \"/J\xc3\xbcrgen/The Sims 4\" -m uninstall", true, UninstallMode, 0,
         "/J\xc3\xbcrgen/The Sims 4", nullptr, nullptr},
        {"-u", false, 0, 0, nullptr, nullptr, nullptr},
        {"-u -m Install", false, 0, 0, nullptr, nullptr, nullptr},
        {"-m install", false, 0, 0, nullptr, nullptr, nullptr},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The parser gets the whole line as one string and splits it itself, with no program name
        // in front. The quotes in the Jürgen row therefore matter: they keep a path with spaces
        // together as a single value.
        wxCmdLineParser parser(WxFromUtf8(c.arguments));
        DeclareCommandLine(parser);
        // Parse returns 0 only when the syntax is accepted, and false keeps it from showing the
        // usage text. The rejected rows pass here too: "-u" alone is well-formed, and it is
        // UnattendedRequestFromCommandLine that turns it down.
        ASSERT_EQ(parser.Parse(false), 0);
        std::ostringstream err;
        const std::optional<UnattendedRequest> request =
            UnattendedRequestFromCommandLine(parser, err);
        // This has to be an ASSERT, since the lines below dereference the request. It leaves the
        // whole test, so the rows after a mismatch are not tried.
        ASSERT_EQ(request.has_value(), c.valid);
        if (!c.valid) {
            EXPECT_TRUE(Contains(err.str(), "--mode install or --mode uninstall")) << err.str();
            continue;
        }
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(request->mode, c.mode);
        EXPECT_EQ(request->flags, c.flags);
        // The ASSERT inside the lambda leaves only the lambda, which is enough to keep an empty
        // optional from being dereferenced when a text was expected. The paths are compared as
        // UTF-8 text, the encoding of the table's literals.
        const auto expectPath = [](const std::optional<fs::path>& path, const char* text) {
            ASSERT_EQ(path.has_value(), text != nullptr);
            if (text) EXPECT_EQ(PathText(*path), text);
        };
        expectPath(request->directories.installDir, c.installDir);
        expectPath(request->directories.docsDir, c.docsDir);
        expectPath(request->logFile, c.logFile);
    }
}

// AsksForUnattendedRun works on the raw argument array, without a wxCmdLineParser, so it has to
// tell an option from a value by itself. The rows pin down where a "u" counts.
TEST(UnattendedCommandLine, IsRecognisedBeforeTheToolkitStarts) {
    // In "-su" and "-us" the u is a switch in a group, so the answer is true. In "-muninstall" it
    // belongs to the value of m, in "-sm uninstall" the value is the next argument, and
    // "--simulate" is a long name, so these give false. After "--" even "-u" is no option.
    const std::pair<std::vector<const char*>, bool> cases[] = {
        {{"KWOBInstaller", "-u", "-m", "install"}, true},
        {{"KWOBInstaller", "-m", "uninstall", "--unattended"}, true},
        {{"KWOBInstaller", "-m", "install"}, false},
        {{"KWOBInstaller", "--mode", "uninstall", "-s"}, false},
        {{"KWOBInstaller", "--", "-u"}, false},
        {{"KWOBInstaller", "-su", "-m", "install"}, true},
        {{"KWOBInstaller", "-m", "install", "-us"}, true},
        {{"KWOBInstaller", "-sm", "uninstall"}, false},
        {{"KWOBInstaller", "-muninstall"}, false},
        {{"KWOBInstaller", "--mode", "uninstall", "--simulate"}, false},
        {{"KWOBInstaller"}, false},
    };
    for (const auto& [arguments, unattended] : cases) {
        // The array holds exactly the listed arguments, with no null pointer after the last one as
        // main would have, so the count is the only bound. The cast is needed for the char**
        // parameter; the strings are literals and must not be written to.
        std::vector<char*> argv;
        for (const char* argument : arguments) argv.push_back(const_cast<char*>(argument));
        EXPECT_EQ(AsksForUnattendedRun(static_cast<int>(argv.size()), argv.data()), unattended)
            << arguments.size();
    }
}

// One unattended run on `machine`, with what it printed.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs without a log file; a test that needs one calls RunUnattended itself. The result goes into
// a variable first, so both streams are read only after the run has filled them.
Outcome RunOnce(int mode, InstallFlags flags, const GivenDirectories& given) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunUnattended({mode, flags, given, std::nullopt}, out, err);
    return {status, out.str(), err.str()};
}

// The whole expected text, line end included, because the tests compare standard error for
// equality. When both directories are missing the two are joined in this order, installation
// first.
const char* const InstallNotFound =
    "The Sims 4 installation directory was not found. Give it with --install-dir DIR.\n";
const char* const DocsNotFound =
    "The Sims 4 documents directory was not found. Give it with --docs-dir DIR.\n";

struct DirectoryCase {
    const char* name;
    Found found;
    bool giveInstall;
    bool giveDocs;
    std::string err;  // empty: the run goes ahead
};

// Every row runs in both modes, on a new machine each time. A given directory makes up for one
// that detection lacks, and the reverse: with Found::Both and only the installation given, the
// documents come from detection and the run goes ahead. With Found::InstallOnly and nothing given,
// it stops and names the documents alone.
TEST(UnattendedRun, UsesGivenElseFoundDirectoriesAndStopsWhenOneIsMissing) {
    const DirectoryCase cases[] = {
        {"both found", Found::Both, false, false, ""},
        {"both given, nothing found", Found::Nothing, true, true, ""},
        {"documents given", Found::InstallOnly, false, true, ""},
        {"installation given", Found::DocsOnly, true, false, ""},
        {"nothing", Found::Nothing, false, false, std::string(InstallNotFound) + DocsNotFound},
        {"installation missing", Found::DocsOnly, false, true, InstallNotFound},
        {"documents missing", Found::Both, true, false, ""},
        {"documents missing, install found", Found::InstallOnly, false, false, DocsNotFound},
    };
    for (int mode : {InstallMode, UninstallMode}) {
        for (const DirectoryCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == InstallMode ? ", install" : ", uninstall"));
            GameMachine machine(c.found);
            // Taken before the run and compared for both outcomes: a simulated run and a run that
            // is refused must each leave the game's files as they were.
            const auto before = machine.GameSnapshot();
            GivenDirectories given;
            if (c.giveInstall) given.installDir = machine.installDir();
            if (c.giveDocs) given.docsDir = machine.docsDir();
            const Outcome outcome = RunOnce(mode, SimulateFlag, given);
            EXPECT_EQ(machine.GameSnapshot(), before);
            // A refused run must print nothing on standard output, which shows that it stopped
            // before the installer or uninstaller wrote its first line.
            if (!c.err.empty()) {
                EXPECT_EQ(outcome.status, UsageError);
                EXPECT_EQ(outcome.err, c.err);
                EXPECT_EQ(outcome.out, "");
                continue;
            }
            EXPECT_EQ(outcome.status, RunCompleted) << outcome.err;
            const std::string firstLine =
                mode == InstallMode ? "Sims 4 Install Dir: " + PathText(machine.installDir()) + "\n"
                                    : "Uninstalling KWOB...\n";
            // A search with rfind from position 0 can match only at the very start, so 0 means
            // "begins with". Text that comes later in the output gives npos and fails.
            EXPECT_EQ(outcome.out.rfind(firstLine, 0), 0u) << outcome.out;
            // With detection the documents line of a run names the found directory.
            if (mode == InstallMode) {
                EXPECT_TRUE(
                    Contains(outcome.out, "Sims 4 Documents Dir: " + PathText(machine.docsDir())));
            }
        }
    }
}

// The two directory fields choose between the machine's real folder and an unrelated one; d3d11 is
// the answer the machine gives about Direct3D 11 support.
struct DoubtCase {
    const char* name;
    int mode;
    bool validInstallDir;
    bool validDocsDir;
    bool d3d11;
    std::vector<std::string> warnings;  // parts of the lines on standard error, in order
};

// Doubts are warnings, not errors: the status stays RunCompleted in every row. Missing Direct3D 11
// matters only to an install, so the same machine gives one warning for InstallMode and none for
// UninstallMode.
TEST(UnattendedRun, WarnsAboutDoubtsAndGoesOn) {
    const DoubtCase cases[] = {
        {"all well", InstallMode, true, true, true, {}},
        {"no Direct3D 11", InstallMode, true, true, false, {"does not support Direct3D 11"}},
        {"no Direct3D 11, uninstall", UninstallMode, true, true, false, {}},
        {"odd installation directory",
         InstallMode,
         false,
         true,
         true,
         {"valid Sims 4 installation directory"}},
        {"odd documents directory, uninstall",
         UninstallMode,
         true,
         false,
         true,
         {"valid Sims 4 documents directory"}},
        {"everything odd",
         InstallMode,
         false,
         false,
         false,
         {"valid Sims 4 installation directory", "valid Sims 4 documents directory",
          "does not support Direct3D 11"}},
    };
    for (const DoubtCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing can be detected here, so the directories that are judged are surely the given
        // ones.
        GameMachine machine(Found::Nothing);
        machine.platform().d3d11 = c.d3d11;
        // The folder exists but is empty, so the warning concerns what is in it and not a path
        // that is missing.
        const fs::path oddFolder = machine.root() / "odd";
        fs::create_directories(oddFolder);
        const GivenDirectories given{c.validInstallDir ? machine.installDir() : oddFolder,
                                     c.validDocsDir ? machine.docsDir() : oddFolder};
        const Outcome outcome = RunOnce(c.mode, SimulateFlag, given);
        EXPECT_EQ(outcome.status, RunCompleted);
        std::vector<std::string> lines = SplitLines(outcome.err);
        // The sizes must agree before the loop indexes both lists. It also rules out extra output:
        // "all well" expects no line at all on standard error, and "everything odd" exactly three.
        ASSERT_EQ(lines.size(), c.warnings.size()) << outcome.err;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].rfind("warning: ", 0), 0u) << lines[i];
            EXPECT_TRUE(Contains(lines[i], c.warnings[i])) << lines[i];
        }
        // The run itself still went to its end.
        EXPECT_TRUE(Contains(outcome.out, c.mode == InstallMode ? "Installation complete."
                                                                : "Uninstallation complete."));
    }
}

// An administrator's account runs the installer for the player whose desktop started it: the
// game's documents folder is found in the player's Documents, and the output says so first.
TEST(UnattendedRun, AnotherAccountsRunUsesAndNamesThePlayersDocumentsFolder) {
    for (int mode : {InstallMode, UninstallMode}) {
        SCOPED_TRACE(mode == InstallMode ? "install" : "uninstall");
        GameMachine machine(Found::Both);
        platform::DesktopUser player;
        player.sid = "S-1-5-21-1-2-3-1001";
        player.name = "Anna";
        player.runsTheProcess = false;
        player.processUserName = "Admin";
        // The player receives the machine's real documents folder before the process's own is
        // pointed at "Admin" below. With the two steps swapped, both accounts would have the
        // "Admin" folder and the game's documents would not be found through the player.
        player.documentsFolder = machine.platform().documentsFolder;
        machine.platform().desktopUser = player;
        machine.platform().documentsFolder = machine.root() / "Admin";
        const Outcome outcome = RunOnce(mode, SimulateFlag, {});
        EXPECT_EQ(outcome.status, RunCompleted) << outcome.err;
        // The notice must be the very first output in both modes, ahead of the line that otherwise
        // opens the run.
        EXPECT_EQ(outcome.out.rfind("Using the documents folder of Anna, who started the "
                                    "installer; it runs as Admin.\n",
                                    0),
                  0u)
            << outcome.out;
        if (mode == InstallMode) {
            EXPECT_TRUE(
                Contains(outcome.out, "Sims 4 Documents Dir: " + PathText(machine.docsDir())));
        }
    }
}

// A failure during the run differs from a refusal before it: the status is RunFailed instead of
// UsageError, and the error stands in the run's own output rather than on standard error.
TEST(UnattendedRun, AnInstallationThatFailsEndsWithStatusOne) {
    GameMachine machine(Found::Both);
    machine.platform().systemDirectory.reset();  // no library can be found
    const Outcome outcome = RunOnce(InstallMode, 0, {});
    EXPECT_EQ(outcome.status, RunFailed);
    EXPECT_TRUE(Contains(outcome.out, "error: Installer failed!: Requisite library missing\n"))
        << outcome.out;
    EXPECT_FALSE(Contains(outcome.out, "Installation complete."));
}

// These runs are not simulated, so the options file is really at stake. With flags 0 it must still
// read forcedx9 = 1 afterwards; with ModifyConfigFlag the value becomes 0.
TEST(UnattendedRun, AnOptionsEditOnlyWhenTheFlagsAskForIt) {
    for (InstallFlags flags : {InstallFlags{0}, ModifyConfigFlag}) {
        SCOPED_TRACE(flags);
        GameMachine machine(Found::Both);
        EXPECT_EQ(RunOnce(InstallMode, flags, {}).status, RunCompleted);
        EXPECT_EQ(ReadFile(machine.optionsFile()),
                  flags ? "[options]\nforcedx9 = 0\n" : "[options]\nforcedx9 = 1\n");
    }
}

TEST(UnattendedRun, ALogFileThatCannotBeWrittenStopsBeforeAnything) {
    GameMachine machine(Found::Both);
    const auto before = machine.GameSnapshot();
    // The parent folder does not exist, so the file cannot be created.
    const fs::path logFile = machine.root() / "no such folder" / "log.html";
    std::ostringstream out;
    std::ostringstream err;
    // The flags leave out SimulateFlag on purpose of the check below: a run that went ahead would
    // change the game's files, so an equal snapshot shows that the log file is tried first.
    EXPECT_EQ(RunUnattended({InstallMode, ModifyConfigFlag, {}, logFile}, out, err), UsageError);
    EXPECT_EQ(err.str(), "Cannot write the log file \"" + PathText(logFile) + "\".\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(machine.GameSnapshot(), before);
}

// The wizards with directories from the command line.
struct GivenCase {
    const char* name;
    bool giveInstall;
    bool giveDocs;
    std::vector<std::string> boxes;  // detection's boxes on a machine where nothing is found
};

// The fields are checked twice, once when the wizard opens and again after the step to the
// directories page, where detection runs. Both wizards must behave alike, down to the captions of
// the boxes.
TEST(WizardWithGivenDirectories, FieldsHoldThemAndDetectionLeavesThemAlone) {
    const GivenCase cases[] = {
        {"both", true, true, {}},
        {"installation", true, false, {"No Docs Dir?"}},
        {"documents", false, true, {"Can't Find Install Directory"}},
        {"none", false, false, {"Can't Find Install Directory", "No Docs Dir?"}},
    };
    for (WizardKind kind : {WizardKind::Install, WizardKind::Uninstall}) {
        for (const GivenCase& c : cases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            // The machine's own game would be found: a given directory must win over it.
            GameMachine machine(c.boxes.empty() ? Found::Both : Found::Nothing);
            // These paths are not created and differ from the machine's own folders, so a field
            // overwritten by detection would show at once.
            const fs::path givenInstall = machine.root() / "given install";
            const fs::path givenDocs = machine.root() / "given docs";
            GivenDirectories given;
            if (c.giveInstall) given.installDir = givenInstall;
            if (c.giveDocs) given.docsDir = givenDocs;
            OpenWizard open(kind, 0, given);
            EXPECT_EQ(Utf8FromWx(open.installDir().GetValue()),
                      c.giveInstall ? PathText(givenInstall) : "");
            EXPECT_EQ(Utf8FromWx(open.docsDir().GetValue()), c.giveDocs ? PathText(givenDocs) : "");

            DialogScript boxes;
            // One OK is queued for each expected box before the page change that opens them.
            for (std::size_t i = 0; i < c.boxes.size(); ++i) boxes.Answer(wxID_OK);
            boxes.Run([&] { open.GoToDirectories(); });
            EXPECT_EQ(boxes.Captions(), c.boxes);
            EXPECT_EQ(Utf8FromWx(open.installDir().GetValue()),
                      c.giveInstall ? PathText(givenInstall) : "");
            EXPECT_EQ(Utf8FromWx(open.docsDir().GetValue()), c.giveDocs ? PathText(givenDocs) : "");
        }
    }
}

}  // namespace
