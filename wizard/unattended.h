// Installing and uninstalling without the wizard, for scripts, mod managers and launchers:
// the log goes to standard output as text, and the exit status says what happened.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include <wx/app.h>

#include "directory_steps.h"
#include "install.h"

class wxCmdLineParser;

// The exit statuses of an unattended run.
constexpr int RunCompleted = 0;  // the procedure ran to its end
constexpr int RunFailed = 1;     // the procedure failed
constexpr int UsageError = 2;    // the command line or the directories were not usable

// What an unattended run does.
struct UnattendedRequest {
    int mode;  // InstallMode or UninstallMode
    InstallFlags flags;
    GivenDirectories directories;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> package;  // an install's package folder (--package)
};

// Whether the arguments ask for an unattended run: "--unattended", or "-u" alone or among
// short switches run together ("-su"), before any "--". Looked at before the toolkit starts,
// so that such a run never starts the GUI. Never throws.
bool AsksForUnattendedRun(int argc, char** argv);

// The request of the parsed command line, or nullopt when the switch "unattended" lacks a
// mode of "install" or "uninstall" (said on `err`). The flags word holds the simulate bit,
// for an install the Options.ini edit unless "no-options-edit" was given, and
// SkipDllOverrideFlag with "no-dll-override".
// Throws std::bad_alloc only.
std::optional<UnattendedRequest> UnattendedRequestFromCommandLine(const wxCmdLineParser& parser,
                                                                  std::ostream& err);

// Runs `request` without any window: finds the directories that were not given, checks them
// and Direct3D 11 with warnings on `err`, and runs the procedure with its log printed as text
// to `out` (and written as HTML to the log file, when one was asked for). An install first
// finds the mod's package (PackageNotFoundText) and makes its folder the working directory.
// Returns RunCompleted, RunFailed (an install that logged its failure, an uninstall that
// threw: "Uninstaller failed!: " and the message on `err`; or, before anything was done, the
// game running, said on `err`, which in simulate mode is only a warning), or UsageError (no
// package for an install, a directory neither given nor found, or a log file that cannot be
// written; nothing was done). Never throws beyond std::bad_alloc.
int RunUnattended(const UnattendedRequest& request, std::ostream& out, std::ostream& err);

// The application object of an unattended run: a console application, so that only the
// toolkit's base library starts and no display is needed. It parses the same command line
// as the wizard; OnRun runs the request and returns its exit status (0 after --help, 2 after
// a syntax error).
class UnattendedApp : public wxAppConsole {
public:
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;
    bool OnCmdLineError(wxCmdLineParser& parser) override;
    int OnRun() override;

private:
    std::optional<UnattendedRequest> m_request;
    int m_status = UsageError;
};
