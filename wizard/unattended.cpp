/*
 * Runs an install or uninstall from the command line alone. AsksForUnattendedRun scans the raw
 * arguments; UnattendedApp then lets the toolkit parse them, keeps the resulting request, and
 * OnRun hands it to RunUnattended. From there RunChecked settles package, prefix, directories, the
 * running game and the log file, in that order, before RunProcedure changes anything. Problems go
 * to the error stream and come back as an exit status rather than a question.
 */
#include "unattended.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include <wx/cmdline.h>

#include "game_directories.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "kwob_installer.h"
#include "prefix_choice.h"
#include "library_checks.h"
#include "package_location.h"
#include "running_game_check.h"
#include "text/quoting.h"
#include "toolkit/wx_text.h"
#include "text_log.h"

namespace fs = std::filesystem;

namespace {

struct Directories {
    fs::path installDir;
    fs::path docsDir;
};

// One directory: the given one, else the found one; nullopt (said on `err`, with the reason
// when the detection failed) when neither.
std::optional<fs::path> DirectoryToUse(const std::optional<fs::path>& given, DirectoryFinder find,
                                       const char* what, const char* option, std::ostream& err) {
    // A given directory is taken as it is, without a search; WarnAboutDoubts tests it later.
    if (given) return given;
    std::string reason;
    try {
        // A finder that returns nothing leaves `reason` empty, so the message reads "was not
        // found. Give it with"; one that throws adds its text in brackets.
        if (std::optional<fs::path> found = find()) return found;
    } catch (const std::exception& error) {
        reason = std::string(" (") + error.what() + ")";
    }
    err << "The Sims 4 " << what << " directory was not found" << reason << ". Give it with "
        << option << " DIR.\n";
    return std::nullopt;
}

std::optional<Directories> DirectoriesToUse(const GivenDirectories& given, std::ostream& err) {
    // Both lookups finish before either result is tested, so a user who lacks both directories is
    // told about both options in one run.
    const auto installDir = DirectoryToUse(given.installDir, FindInstallDirectory, "installation",
                                           "--install-dir", err);
    const auto docsDir =
        DirectoryToUse(given.docsDir, FindDocumentsDirectory, "documents", "--docs-dir", err);
    if (!installDir || !docsDir) return std::nullopt;
    return Directories{*installDir, *docsDir};
}

void WarnUnlessValid(const fs::path& dir, DirectoryTest isValid, const char* what,
                     std::ostream& err) {
    if (!isValid(dir)) {
        err << "warning: " << QuotedPath(dir) << " does not appear to be a valid Sims 4 " << what
            << " directory; going on.\n";
    }
}

// The wizard's checks, without asking: each doubt is a warning, and the run goes on.
void WarnAboutDoubts(int mode, const Directories& dirs, std::ostream& err) {
    WarnUnlessValid(dirs.installDir, IsValidInstallDirectory, "installation", err);
    WarnUnlessValid(dirs.docsDir, IsValidDocumentsDirectory, "documents", err);
    if (mode == InstallMode && !IsD3D11Supported()) {
        err << "warning: Your system does not support Direct3D 11, which this version of KWOB "
               "requires; installing anyway.\n";
    }
}

// The two procedures report failure differently: the install by returning false, the uninstall by
// throwing. Both become RunFailed here.
int RunProcedure(const UnattendedRequest& request, const Directories& dirs, LogPage& page,
                 std::ostream& err) {
    HtmlLog log(page);
    if (request.mode == InstallMode) {
        return InstallMod(dirs.installDir, dirs.docsDir, request.flags, log) ? RunCompleted
                                                                             : RunFailed;
    }
    // Caught here rather than in RunUnattended, so that the message starts with "Uninstaller
    // failed!: " and not with "error: ".
    try {
        UninstallRecordingFailure(dirs.installDir, dirs.docsDir, request.flags, log);
    } catch (const std::exception& error) {
        err << "Uninstaller failed!: " << error.what() << '\n';
        return RunFailed;
    }
    return RunCompleted;
}

// The package's folder for an install (said on `err` when not found); an empty path for an
// uninstall, which needs no package.
std::optional<fs::path> PackageFolder(const UnattendedRequest& request, std::ostream& err) {
    // An empty path is still a value, so RunChecked can tell "no package needed" from nullopt,
    // "package not found".
    if (request.mode != InstallMode) return fs::path();
    const PackageSearch search = FindPackageOfProgram(request.package);
    if (!search.folder) err << PackageNotFoundText(search);
    return search.folder;
}

// Uses the game's prefix; when several hold the game, says on `err` which one the run uses
// and how to take another.
void ChoosePrefix(const GivenDirectories& given, std::ostream& err) {
    const std::vector<wine::PrefixCandidate> holding =
        ChooseGamePrefix(given.prefix, NamedFolders(given));
    // With none or one there is nothing to tell. With three, A, B and C, the note says that the
    // run uses A and lists "The others: B; C."
    if (holding.size() < 2) return;
    err << "note: The Sims 4 is in several Wine prefixes; this run uses " << PrefixLabel(holding[0])
        << ". The others:";
    for (std::size_t i = 1; i < holding.size(); ++i)
        err << (i == 1 ? " " : "; ") << PrefixLabel(holding[i]);
    err << ". Choose one with --prefix DIR.\n";
}

int RunChecked(const UnattendedRequest& request, std::ostream& out, std::ostream& err) {
    const std::optional<fs::path> package = PackageFolder(request, err);
    if (!package) return UsageError;
    // This comes before the directories are looked for: the finders take no arguments, so the
    // prefix cannot be passed to them.
    ChoosePrefix(request.directories, err);
    std::optional<Directories> dirs = DirectoriesToUse(request.directories, err);
    if (!dirs) return UsageError;
    if (!GameClosedForUnattendedRun(dirs->installDir, request.flags, err)) return RunFailed;
    std::ofstream logFile;
    // Opened before EnterFolder, so a relative log name is resolved before the working folder
    // changes. Opening empties an existing file, and a failure ends the run before the procedure
    // starts.
    if (request.logFile) {
        logFile.open(*request.logFile, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!logFile) {
            err << "Cannot write the log file " << QuotedPath(*request.logFile) << ".\n";
            return UsageError;
        }
    }
    // An uninstall has an empty package path and stays in its folder. The directories are passed
    // by address, so the code below must use `dirs` and not earlier copies of it.
    if (!package->empty()) EnterFolder(*package, {&dirs->installDir, &dirs->docsDir});
    WarnAboutDoubts(request.mode, *dirs, err);
    TextLogPage page(out, request.logFile ? &logFile : nullptr);
    const int status = RunProcedure(request, *dirs, page, err);
    // A stream keeps its error state, so this also catches a write that failed earlier in the run.
    // It only warns: the status still tells how the procedure itself ended.
    if (request.logFile && !logFile.flush()) {
        err << "warning: The log file " << QuotedPath(*request.logFile)
            << " could not be written completely.\n";
    }
    return status;
}

}  // namespace

namespace {
// Whether `argument` gives the switch "u" as the toolkit's parser reads it: alone, or among
// short switches run together ("-su"); after "m" the rest is that option's value.
bool GivesShortU(const char* argument) {
    // Leaves out plain words, a lone "-" and long options such as "--unattended", which the caller
    // compares itself.
    if (argument[0] != '-' || argument[1] == '-' || argument[1] == '\0') return false;
    for (const char* letter = argument + 1; *letter; ++letter) {
        if (*letter == 'u') return true;
        // Only "s" and "h" may stand before the "u": "-su" passes "s" and answers true, while
        // "-mu" stops at "m" and answers false. A new short switch without a value has to be added
        // here.
        if (*letter != 's' && *letter != 'h') return false;
    }
    return false;
}
}  // namespace

bool AsksForUnattendedRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--unattended") == 0 || GivesShortU(argv[i])) return true;
    }
    return false;
}

std::optional<UnattendedRequest> UnattendedRequestFromCommandLine(const wxCmdLineParser& parser,
                                                                  std::ostream& err) {
    const int mode = ModeFromCommandLine(parser);
    if (!parser.Found("unattended") || mode == NoMode) {
        err << "An unattended run needs --unattended with --mode install or --mode uninstall.\n";
        return std::nullopt;
    }
    InstallFlags flags = FlagsFromCommandLine(parser);
    // The edit is on by default for an install, and the switch takes it away; an uninstall never
    // gets this flag here.
    if (mode == InstallMode && !parser.Found("no-options-edit")) flags |= ModifyConfigFlag;
    if (parser.Found("no-dll-override")) flags |= SkipDllOverrideFlag;
    std::optional<fs::path> logFile;
    wxString logText;
    if (parser.Found("log", &logText)) logFile = PathFromWx(logText);
    return UnattendedRequest{mode, flags, DirectoriesFromCommandLine(parser), logFile,
                             PackageFromCommandLine(parser)};
}

int RunUnattended(const UnattendedRequest& request, std::ostream& out, std::ostream& err) {
    try {
        return RunChecked(request, out, err);
    } catch (const std::exception& error) {
        // Checking a directory failed, or a directory has no text: the wizard shows these
        // in a message box.
        err << "error: " << error.what() << '\n';
        return RunFailed;
    }
}

void UnattendedApp::OnInitCmdLine(wxCmdLineParser& parser) {
    wxAppConsole::OnInitCmdLine(parser);
    DeclareCommandLine(parser);
}

bool UnattendedApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (!wxAppConsole::OnCmdLineParsed(parser)) return false;
    // The answer is true even without a request: OnRun then finds none and returns m_status, still
    // UsageError.
    m_request = UnattendedRequestFromCommandLine(parser, std::cerr);
    return true;
}

bool UnattendedApp::OnCmdLineHelp(wxCmdLineParser& parser) {
    parser.Usage();
    m_status = RunCompleted;
    // True lets the start-up go on to OnRun, which returns the status set here; false would end
    // the program with the toolkit's own exit code.
    return true;
}

bool UnattendedApp::OnCmdLineError(wxCmdLineParser& parser) {
    parser.Usage();
    m_status = UsageError;
    return true;
}

int UnattendedApp::OnRun() {
    if (!m_request) return m_status;
    return RunUnattended(*m_request, std::cout, std::cerr);
}
