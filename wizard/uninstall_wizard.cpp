/*
 * Connects the uninstall wizard's events to behaviour kept in shared controller functions. Each
 * handler passes them Parts(), which bundles the window, its pages, controls and texts, and two
 * handlers add callbacks for the steps that are this wizard's own: validating, detecting and
 * uninstalling. The procedure takes its directories from the text controls, which detection and
 * the "Choose..." buttons work on too.
 */
#include "uninstall_wizard.h"

#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "controller_behaviour.h"
#include "html_log.h"
#include "toolkit/wx_text.h"

namespace {
const MessageBoxText FormIncomplete{
    wxT("Form Incomplete"),
    wxT("Please choose your Sims 4 installation directory and Sims 4 documents directories "
        "before continuing."),
    wxICON_ERROR};

const wxString ReadyCaption = wxT("Ready to Uninstall?");
const wxString ReadyQuestion =
    wxT("Ready to uninstall. Click \"yes\" to proceed with the specified directories.");

const wxString InstallDirWarning =
    wxT("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
        "installation directory.\n\nChoosing the wrong directory will NOT uninstall KWOB and it "
        "will continue to effect gameplay.\n\nContinue anyway?");

const wxString DocsDirWarning =
    wxT("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
        "documents directory.\n\nContinue anyway?");

// Must stay below the strings it uses: objects in one source file are initialised in the order of
// their definitions, so higher up it could read strings not yet constructed.
const ControllerTexts Texts{InstallDirNotFoundBox(wxT("uninstaller")),
                            DocsDirNotFoundBox(wxT("uninstaller"), wxT(" ")),
                            FormIncomplete,
                            ReadyCaption,
                            ReadyQuestion,
                            InstallDirWarning,
                            DocsDirWarning,
                            wxT("Uninstallation Failed")};
}  // namespace

UninstallWizard::UninstallWizard(InstallFlags flags, const GivenDirectories& given)
    : UI_UninstallWizard(nullptr, wxID_ANY, wxGetTranslation("Uninstall Wizard"), wxNullBitmap,
                         wxDefaultPosition, wxDEFAULT_DIALOG_STYLE),
      m_directoriesPage(m_pages[1]),
      m_logPage(m_pages[2]),
      m_flags(flags),
      m_given(given) {
    // Called in the body because Parts() reads the members initialised above.
    SetUpDirectoriesWizard(Parts(), m_pages);
}

UninstallWizard::~UninstallWizard() = default;

void UninstallWizard::OnPageChanging(wxWizardEvent& event) {
    CheckLeavingDirectories(Parts(), event, [this] { return ValidateDirectories(); });
}

void UninstallWizard::OnPageShown(wxWizardEvent& event) {
    HandlePageShown(
        Parts(), event, [this] { DetectDirectories(); }, [this] { RunUninstallation(); });
}

void UninstallWizard::OnChooseInstallDir(wxCommandEvent&) { ChooseInstallDirectory(Parts()); }

void UninstallWizard::OnChooseDocsDir(wxCommandEvent&) { ChooseDocumentsDirectory(Parts()); }

void UninstallWizard::DetectDirectories() { FillDirectories(Parts()); }

bool UninstallWizard::ValidateDirectories() { return ConfirmLeavingDirectories(Parts(), m_flags); }

void UninstallWizard::RunUninstallation() {
    HtmlLog log(*m_logWindow);
    // Read when the run starts, so what the player typed counts. Exceptions are not caught here;
    // they pass to the caller of this callback.
    const std::filesystem::path installDir = PathFromWx(m_installDirCtrl->GetValue());
    const std::filesystem::path docsDir = PathFromWx(m_docsDirCtrl->GetValue());
    UninstallRecordingFailure(installDir, docsDir, m_flags, log);
}

ControllerParts UninstallWizard::Parts() {
    // The values are matched by position, so their order must follow ControllerParts.
    return {*this,          m_directoriesPage, m_logPage, *m_installDirCtrl,
            *m_docsDirCtrl, *m_logWindow,      m_given,   Texts};
}
