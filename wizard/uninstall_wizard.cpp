/*
 * Gives the uninstall form its behaviour, driven by the wizard's page events. Showing the
 * directories page fills the two text fields, leaving it forward asks for confirmation, and
 * showing the log page runs the uninstallation at once. The fields carry the directories from one
 * step to the next. The function that runs the procedure and logs its failure stands outside the
 * class, because the unattended run uses it too.
 */
#include "uninstall_wizard.h"

#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "directory_steps.h"
#include "form_building.h"
#include "game_directories.h"
#include "handler_errors.h"
#include "html_log.h"
#include "prefix_choice.h"
#include "text.h"

namespace {
const wxString UninstallationFailedCaption = wxT("Uninstallation Failed");

const MessageBoxText InstallDirNotFound{
    wxT("Can't Find Install Directory"),
    wxT("Unable to Determine Sins 4 Directory.\n\nThe uninstaller was unable to determine your "
        "Sims 4 installation directory. Please choose your installation directory before "
        "continuing."),
    wxICON_INFORMATION};

const MessageBoxText DocsDirNotFound{
    wxT("No Docs Dir?"),
    wxT("Unable to Determine Sims 4 Documents Directory.\n\nThe uninstaller was unable to find "
        "your Sims 4 documents directory. This is usually at \"[USER_NAME]\\Electronic "
        "Arts\\The Sims 4\\\", but that location doesen't appear to exist. Please choose your "
        "Sims 4 documents directory before continuing."),
    wxOK | wxCENTRE};

const MessageBoxText FormIncomplete{
    wxT("Form Incomplete"),
    wxT("Please choose your Sims 4 installation directory and Sims 4 documents directories "
        "before continuing."),
    wxICON_ERROR};

const wxString ReadyCaption = wxT("Ready to Uninstall?");
const wxString ReadyQuestion =
    wxT("Ready to uninstall. Click \"yes\" to proceed with the specified directories.");

const wxString InstallDirCaption = wxT("Sims 4 Install Directory?");
const wxString InstallDirWarning =
    wxT("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
        "installation directory.\n\nChoosing the wrong directory will NOT uninstall KWOB and it "
        "will continue to effect gameplay.\n\nContinue anyway?");

const wxString DocsDirCaption = wxT("What's up with the docs, doc?");
const wxString DocsDirWarning =
    wxT("Wrong Directory?\n\nThe directory you have chosen does not appear to be a valid Sims 4 "
        "documents directory.\n\nContinue anyway?");
}  // namespace

// The base constructor has built the pages before these members are initialised, so m_pages can be
// indexed here. With the order welcome, directories, log, index 1 is the directories page and
// index 2 the log page.
UninstallWizard::UninstallWizard(InstallFlags flags, const GivenDirectories& given)
    : UI_UninstallWizard(nullptr, wxID_ANY, wxGetTranslation("Uninstall Wizard"), wxNullBitmap,
                         wxDefaultPosition, wxDEFAULT_DIALOG_STYLE),
      m_directoriesPage(m_pages[1]),
      m_logPage(m_pages[2]),
      m_flags(flags),
      m_given(given) {
    SizePages(*this, *m_directoriesPage, m_pages);
    Layout();
    // Puts the directories from the command line into the fields before the first page is seen;
    // m_given is kept so that later steps can tell them from detected ones.
    ShowGivenDirectory(m_given.installDir, *m_installDirCtrl);
    ShowGivenDirectory(m_given.docsDir, *m_docsDirCtrl);
}

UninstallWizard::~UninstallWizard() = default;

void UninstallWizard::OnPageChanging(wxWizardEvent& event) {
    // GetDirection is true when going forward, so going back is never held up. ValidateDirectories
    // stands last because it may ask the player: it runs only if the first two tests hold. The
    // veto keeps the wizard on the page.
    if (event.GetPage() == m_directoriesPage && event.GetDirection() && !ValidateDirectories()) {
        event.Veto();
    }
}

void UninstallWizard::OnPageShown(wxWizardEvent& event) {
    if (event.GetPage() == m_directoriesPage) {
        // Runs each time the page is shown, so also when the player comes back to it.
        DetectDirectories();
    } else if (event.GetPage() == m_logPage) {
        // The uninstallation runs inside this event handler, which returns only when it is over.
        // RunUninstallation rethrows failures, so it is called through ReportingErrors, with the
        // caption for them.
        ReportingErrors(UninstallationFailedCaption, [this] { RunUninstallation(); });
        // Comes after the run, so that the end it scrolls to includes the lines just logged.
        ShowLogEnd(*m_logWindow);
    }
}

void UninstallWizard::OnChooseInstallDir(wxCommandEvent&) {
    // Read before the dialog, which can overwrite the field: FollowPrefixOfInstallDir needs both
    // the old text and the new one. It is also told whether the documents directory was given on
    // the command line.
    const wxString before = m_installDirCtrl->GetValue();
    ChooseDirectory(*this, wxT("Choose Sims 4 installation directory."), IsValidInstallDirectory,
                    InstallDirCaption, InstallDirWarning, *m_installDirCtrl);
    FollowPrefixOfInstallDir(before, *m_installDirCtrl, m_given.docsDir.has_value(), *m_docsDirCtrl,
                             DocsDirNotFound);
}

void UninstallWizard::OnChooseDocsDir(wxCommandEvent&) {
    // Kept for the same reason as in OnChooseInstallDir: MarkPickedDocuments gets the old text
    // along with the field.
    const wxString before = m_docsDirCtrl->GetValue();
    ChooseDirectory(*this, wxT("Choose Sims 4 documents directory."), IsValidDocumentsDirectory,
                    DocsDirCaption, DocsDirWarning, *m_docsDirCtrl);
    MarkPickedDocuments(before, *m_docsDirCtrl);
}

// Passes each given directory along with its finder, its field and the message for a failed
// search, so a directory from the command line takes precedence over detection.
void UninstallWizard::DetectDirectories() {
    FillUnlessGiven(m_given.installDir, FindInstallDirectory, *m_installDirCtrl,
                    InstallDirNotFound);
    FillUnlessGiven(m_given.docsDir, FindDocumentsDirectory, *m_docsDirCtrl, DocsDirNotFound);
}

// A false result makes OnPageChanging veto the move to the log page, so the uninstallation doesn't
// start.
bool UninstallWizard::ValidateDirectories() {
    return ConfirmDirectories(*this, *m_installDirCtrl, *m_docsDirCtrl, FormIncomplete,
                              ReadyCaption, ReadyQuestion, m_flags);
}

void UninstallWizard::RunUninstallation() {
    HtmlLog log(*m_logWindow);
    // Taken from the fields and not from m_given, since the player may have picked other
    // directories after the fields were filled.
    const std::filesystem::path installDir = PathFromWx(m_installDirCtrl->GetValue());
    const std::filesystem::path docsDir = PathFromWx(m_docsDirCtrl->GetValue());
    UninstallRecordingFailure(installDir, docsDir, m_flags, log);
}

// The wizard and the unattended run both call this, so a failure is worded the same in either log.
// Each caller has to deal with the exception that comes out.
void UninstallRecordingFailure(const std::filesystem::path& installDir,
                               const std::filesystem::path& docsDir, InstallFlags flags,
                               HtmlLog& log) {
    try {
        UninstallMod(installDir, docsDir, flags, log);
    } catch (const std::exception& error) {
        log.Error("Uninstaller failed!: ", error.what());
        // A bare throw passes on the original exception with its type; `throw error` would copy it
        // as a plain std::exception and lose the message.
        throw;
    }
}
