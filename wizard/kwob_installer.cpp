/*
 * Starts the program, reads its command line and runs one wizard to its end. After the toolkit's
 * start-up, OnInit parses the arguments and OnCmdLineParsed settles the mode, the package folder
 * and the Wine prefix in that order, asking the player where needed. Any step that fails or is
 * cancelled turns the mode into NoMode, which launches nothing. If the toolkit cannot start,
 * Initialize still parses the command line, so that help and usage errors are reported.
 */
#include "kwob_installer.h"

#include <vector>

#include <wx/log.h>
#include <wx/msgdlg.h>

#include "install_wizard.h"
#include "package_chooser.h"
#include "platform/platform.h"
#include "prefix_choice.h"
#include "program_icon.h"
#include "toolkit/wx_text.h"
#include "uninstall_wizard.h"

// The long names here must match the ones looked up by the functions below.
void DeclareCommandLine(wxCmdLineParser& parser) {
    parser.AddOption("m", "mode", "Choose the mode the installer runs in.", wxCMD_LINE_VAL_STRING,
                     0);
    parser.AddSwitch("s", "simulate", "Do a simulated run of the (un)installation.", 0);
    parser.AddOption("", "install-dir", "The game's installation directory (not looked for).",
                     wxCMD_LINE_VAL_STRING, 0);
    parser.AddOption("", "docs-dir", "The game's documents directory (not looked for).",
                     wxCMD_LINE_VAL_STRING, 0);
    parser.AddOption("", "prefix", "Linux: the game's Wine prefix (not looked for).",
                     wxCMD_LINE_VAL_STRING, 0);
    parser.AddSwitch("u", "unattended",
                     "No wizard, no dialogs: run the --mode, print its log and end.", 0);
    parser.AddSwitch("", "no-options-edit", "Unattended install: leave Options.ini alone.", 0);
    parser.AddOption("", "log", "Unattended: also write the HTML log page to this file.",
                     wxCMD_LINE_VAL_STRING, 0);
    parser.AddOption("", "package", "The folder of the mod's files (d3d11.dll, KWOB, KWOB Mod).",
                     wxCMD_LINE_VAL_STRING, 0);
    parser.AddSwitch("", "no-dll-override",
                     "Unattended, under Wine: leave the game's DLL override in the prefix alone.",
                     0);
}

namespace {
std::optional<std::filesystem::path> PathOption(const wxCmdLineParser& parser, const char* name) {
    wxString value;
    // An option that is present counts as given even when its value is empty; only an absent one
    // yields nullopt.
    if (!parser.Found(name, &value)) return std::nullopt;
    return PathFromWx(value);
}
}  // namespace

GivenDirectories DirectoriesFromCommandLine(const wxCmdLineParser& parser) {
    // The order is that of the fields of GivenDirectories; all three have the same type, so a swap
    // would compile.
    return {PathOption(parser, "install-dir"), PathOption(parser, "docs-dir"),
            PathOption(parser, "prefix")};
}

std::optional<std::filesystem::path> PackageFromCommandLine(const wxCmdLineParser& parser) {
    return PathOption(parser, "package");
}

int ModeFromCommandLine(const wxCmdLineParser& parser) {
    wxString mode;
    if (!parser.Found("mode", &mode)) return NoMode;
    // The comparison is case-sensitive: "Install" falls through to NoMode, just as a missing
    // option does, and the player is then asked.
    if (mode == wxT("install")) return InstallMode;
    if (mode == wxT("uninstall")) return UninstallMode;
    return NoMode;
}

InstallFlags FlagsFromCommandLine(const wxCmdLineParser& parser) {
    return parser.Found("simulate") ? SimulateFlag : 0;
}

int AskForMode() {
    wxMessageDialog dialog(nullptr,
                           wxT("Welcome to the KWOB installation tool. What are we doing today?"),
                           wxT("What's Up?"), wxYES_NO | wxCANCEL | wxCENTRE);
    dialog.SetYesNoCancelLabels(wxT("Install"), wxT("Uninstall"), wxT("Cancel"));
    const int answer = dialog.ShowModal();
    // The dialog's answer id is itself the mode, so InstallMode and UninstallMode must equal the
    // ids of the Yes and No buttons. Cancel becomes NoMode.
    return answer == InstallMode || answer == UninstallMode ? answer : NoMode;
}

KWOBInstaller::KWOBInstaller() = default;

KWOBInstaller::~KWOBInstaller() {
    m_installWizard.reset();
    m_uninstallWizard.reset();
}

namespace {
// While it lives, the log messages of the toolkit's start-up wait here; they go on to the
// log target that was active before, unless dropped.
class HeldStartUpMessages : public wxLog {
public:
    HeldStartUpMessages() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~HeldStartUpMessages() override {
        // The previous target must be back before the replay; otherwise the messages would return
        // to this object and grow m_messages while the loop walks it.
        wxLog::SetActiveTarget(m_previous);
        for (const Message& message : m_messages)
            wxLog::OnLog(message.level, message.text, message.info);
    }
    HeldStartUpMessages(const HeldStartUpMessages&) = delete;
    HeldStartUpMessages& operator=(const HeldStartUpMessages&) = delete;

    void Drop() { m_messages.clear(); }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override {
        m_messages.push_back({level, text, info});
    }

private:
    struct Message {
        wxLogLevel level;
        wxString text;
        wxLogRecordInfo info;
    };
    wxLog* m_previous;
    std::vector<Message> m_messages;
};
}  // namespace

bool KWOBInstaller::Initialize(int& argc, wxChar** argv) {
    HeldStartUpMessages startUp;
    if (wxApp::Initialize(argc, argv)) {
        UseProgramIconByDefault();
        return true;
    }
    // What OnInit would do with the command line, short of running anything. The toolkit
    // has already taken out the arguments that were its own.
    wxCmdLineParser parser(argc, argv);
    OnInitCmdLine(parser);
    // With false, Parse shows no usage text itself; it returns -1 for a help request, 0 for a
    // valid line and a positive number for errors.
    const int parsed = parser.Parse(false);
    // The command line is fine, so the start-up failure is what matters: the held messages are not
    // dropped and go on to the previous target.
    if (parsed == 0) return false;
    startUp.Drop();
    if (parsed == -1) {
        OnCmdLineHelp(parser);
    } else {
        OnCmdLineError(parser);
    }
    return false;
}

// The base call parses the command line and so reaches OnCmdLineParsed, which means the whole
// wizard runs before this returns.
bool KWOBInstaller::OnInit() { return wxApp::OnInit(); }

void KWOBInstaller::OnInitCmdLine(wxCmdLineParser& parser) {
    wxApp::OnInitCmdLine(parser);
    DeclareCommandLine(parser);
}

bool KWOBInstaller::OnCmdLineParsed(wxCmdLineParser& parser) {
    const bool parsed = wxApp::OnCmdLineParsed(parser);
    if (!parsed) return false;
    int mode = ModeFromCommandLine(parser);
    const InstallFlags flags = FlagsFromCommandLine(parser);
    if (mode == NoMode) mode = AskForMode();
    GivenDirectories given = DirectoriesFromCommandLine(parser);
    // The installation takes the mod's files from the working directory.
    if (mode == InstallMode && !EnterPackageFolderOrAsk(PackageFromCommandLine(parser), given)) {
        mode = NoMode;
    }
    // A cancelled package step has already set NoMode, so no prefix is asked for then; an
    // uninstallation comes here without a package step.
    if (mode != NoMode && !ChoosePrefixForWizard(given, mode == UninstallMode)) mode = NoMode;
    // Returns only after the wizard has closed, because it runs modally; with NoMode it returns at
    // once.
    LaunchWizard(mode, flags, given);
    // The main event loop never started, so this ends the process at once with status -1.
    Exit();
    return parsed;
}

namespace {
// Creates a wizard in `slot`, runs it modally from its first page and deletes it again.
template <typename Wizard>
void RunInSlot(std::unique_ptr<Wizard>& slot, InstallFlags flags, const GivenDirectories& given) {
    // The wizard lives in the application's member while it runs, so the destructor can still
    // delete it if the reset below is not reached.
    slot = std::make_unique<Wizard>(flags, given);
    slot->SetIcons(ProgramIcons());
    slot->RunWizard(slot->FirstPage());
    slot.reset();
}
}  // namespace

void KWOBInstaller::LaunchWizard(int mode, InstallFlags flags, const GivenDirectories& given) {
    if (mode == InstallMode) RunInSlot(m_installWizard, flags, given);
    if (mode == UninstallMode) RunInSlot(m_uninstallWizard, flags, given);
}
