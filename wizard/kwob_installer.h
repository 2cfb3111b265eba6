// The application object: reads the command line, asks for the mode when it gives none, runs
// the wizard of that mode and ends the program.
#pragma once

#include <memory>

#include <wx/app.h>
#include <wx/cmdline.h>

#include "directory_steps.h"
#include "install.h"

class InstallWizard;
class UninstallWizard;

// The modes, as the mode dialog's answers: install, uninstall, and neither (also "not decided
// yet, ask the player").
constexpr int InstallMode = wxID_YES;
constexpr int UninstallMode = wxID_NO;
constexpr int NoMode = wxID_CANCEL;

// Declares the program's own command-line entries: the option "m"/"mode", the switch
// "s"/"simulate", the options "install-dir", "docs-dir", "prefix" and "package", and the
// entries of an unattended run: the switches "u"/"unattended" and "no-options-edit" and the
// option "log". Never throws.
void DeclareCommandLine(wxCmdLineParser& parser);

// The mode the parsed command line names: InstallMode for "install", UninstallMode for
// "uninstall" (exactly, case-sensitive), NoMode otherwise. Never throws.
int ModeFromCommandLine(const wxCmdLineParser& parser);

// SimulateFlag when the switch "simulate" was given, else 0. Never throws.
InstallFlags FlagsFromCommandLine(const wxCmdLineParser& parser);

// The directories given with "install-dir", "docs-dir" and "prefix" (UTF-8 paths); each
// empty when not given. Never throws.
GivenDirectories DirectoriesFromCommandLine(const wxCmdLineParser& parser);

// The folder of the mod's files given with "package" (UTF-8 path), or nullopt. Never throws.
std::optional<std::filesystem::path> PackageFromCommandLine(const wxCmdLineParser& parser);

// Asks the player for the mode in the "What's Up?" dialog; returns InstallMode, UninstallMode,
// or NoMode when cancelled or closed. Throws std::bad_alloc only.
int AskForMode();

class KWOBInstaller : public wxApp {
public:
    KWOBInstaller();
    // Deletes a wizard that is still set.
    ~KWOBInstaller() override;

    // Starts the toolkit's GUI and makes the program's icon that of every window; false when
    // it cannot (no display). A command line that asks for help, or that the parser refuses,
    // then still prints the usage (and the error) on standard error, in place of the
    // toolkit's complaint about the display, which it needs for nothing.
    bool Initialize(int& argc, wxChar** argv) override;
    // Parses the command line; false after the help switch or a syntax error.
    bool OnInit() override;
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    // Decides the mode, runs its wizard and ends the program with status -1; does not return
    // then. Returns false when the toolkit's own entries ask to stop.
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
    // Creates the wizard of `mode` with `flags` and `given`, runs it from its first page and
    // deletes it.
    void LaunchWizard(int mode, InstallFlags flags, const GivenDirectories& given);

    std::unique_ptr<InstallWizard> m_installWizard;
    std::unique_ptr<UninstallWizard> m_uninstallWizard;
};
