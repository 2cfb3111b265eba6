/*
 * Connects the install wizard's events to the shared behaviour of the directories and log pages.
 * The constructor and each handler pass Parts(), a fresh bundle of references, and two handlers
 * add callbacks for this wizard's own steps: the Direct3D 11 question and detection, the
 * confirmation, and the installation. The two text fields carry the directories from step to step,
 * so the run uses what they hold at that moment.
 */
#include "install_wizard.h"

#include <sstream>

#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "controller_behaviour.h"
#include "html_log.h"
#include "library_checks.h"
#include "program_exit.h"
#include "toolkit/wx_text.h"

namespace {
const long WizardStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxDIALOG_NO_PARENT;

const wxString D3D11Caption = wxT("D3D11 Unsupported");
const wxString D3D11Question =
    wxT("Your system does not support Direct3D 11.\n\nThis version of KWOB requires the Sims 4 to "
        "be run in DirectX 11 mode, which your system does not support. There is a DirectX 9 "
        "version of KWOB, but it has been depreciated and is no longer being updated. Find it on "
        "Quimbly or Vorrant.\n\nContinue with installation anyway?");

const MessageBoxText FormIncomplete{
    wxT("Form Incomplete"),
    wxT("Missing Directories.\n\nPlease choose your Sims 4 installation directory and Sims 4 "
        "documents directories before continuing."),
    wxICON_ERROR};

const wxString ContinueCaption = wxT("Continue Installation?");
const wxString ContinueQuestion =
    wxT("Remember, KWOB is Experimental Software!\n\nUse at your own risk. Drundel or anyone "
        "involved in the development of KWOB is not liable for any damage done to your computer. "
        "Backup your save games and save early and often.\n\n");

const wxString InstallDirWarning =
    wxT("Invalid Sims 4 Directory?\n\nThe directory you have chosen does not appear to be a valid "
        "Sims 4 installation directory.\n\nKWOB will NOT work if you don't put the files in the "
        "correct location.\n\nContinue anyway?");

const wxString DocsDirWarning =
    wxT("Invalid Documents Directory?\n\nThe directory you have chosen does not appear to be a "
        "valid Sims 4 documents directory.\n\nContinue anyway?");

// Copies the constants above, so it must stay below them: objects in one source file are
// initialised in the order of their definition.
const ControllerTexts Texts{InstallDirNotFoundBox(wxT("installer")),
                            DocsDirNotFoundBox(wxT("installer"), wxT("\n\n")),
                            FormIncomplete,
                            ContinueCaption,
                            ContinueQuestion,
                            InstallDirWarning,
                            DocsDirWarning,
                            wxT("Installation Failed")};

// "Welcome to the KWOB Installation Wizard v0.2" for version 0.2.
wxString VersionedTitle() {
    std::ostringstream title;
    // A std::uint8_t would be streamed as a character, so version 2 would print the character with
    // code 2 and not the digit; the casts make it a number.
    title << "Welcome to the KWOB Installation Wizard v"
          << static_cast<unsigned>(InstallWizard::VersionMajor) << '.'
          << static_cast<unsigned>(InstallWizard::VersionMinor);
    return WxFromUtf8(title.str());
}
}  // namespace

// The base class is constructed first, so m_pages must already hold at least four pages when
// indexes 2 and 3 pick the directories and log pages. Reordering the form's pages means changing
// these indexes.
InstallWizard::InstallWizard(InstallFlags flags, const GivenDirectories& given)
    : UI_InstallWizard(nullptr, wxID_ANY, wxT("KWOB Install Wizard"), wxNullBitmap,
                       wxDefaultPosition, WizardStyle),
      m_directoriesPage(m_pages[2]),
      m_logPage(m_pages[3]),
      m_flags(flags),
      m_given(given) {
    SetUpDirectoriesWizard(Parts(), m_pages);
    m_titleText->SetLabel(VersionedTitle());
    Bind(
        wxEVT_SIZE, [this](wxSizeEvent&) { Layout(); }, wxID_ANY);
}

InstallWizard::~InstallWizard() = default;

void InstallWizard::OnPageChanging(wxWizardEvent& event) {
    CheckLeavingDirectories(Parts(), event, [this] { return ValidateDirectories(); });
}

void InstallWizard::OnPageShown(wxWizardEvent& event) {
    HandlePageShown(
        Parts(), event, [this] { PrepareDirectoriesPage(); }, [this] { RunInstallation(); });
}

void InstallWizard::OnChooseInstallDir(wxCommandEvent&) { ChooseInstallDirectory(Parts()); }

void InstallWizard::OnChooseDocsDir(wxCommandEvent&) { ChooseDocumentsDirectory(Parts()); }

void InstallWizard::PrepareDirectoriesPage() {
    // The question appears only without Direct3D 11 support. Only the answer No ends the program,
    // and the return then keeps detection from starting.
    if (!IsD3D11Supported() && AskYesNo(*this, D3D11Caption, D3D11Question) == wxID_NO) {
        EndProgram();
        return;
    }
    FillDirectories(Parts());
}

bool InstallWizard::ValidateDirectories() { return ConfirmLeavingDirectories(Parts(), m_flags); }

// Errors are not caught here: they pass to HandlePageShown, which shows them in a box.
void InstallWizard::RunInstallation() {
    // The checkbox is read when the run starts, and its bit goes into a local copy, so m_flags
    // stays unchanged.
    const InstallFlags flags = m_flags | (m_modifyConfigCheck->IsChecked() ? ModifyConfigFlag : 0);
    HtmlLog log(*m_logWindow);
    const std::filesystem::path docsDir = PathFromWx(m_docsDirCtrl->GetValue());
    const std::filesystem::path installDir = PathFromWx(m_installDirCtrl->GetValue());
    InstallMod(installDir, docsDir, flags, log);
}

ControllerParts InstallWizard::Parts() {
    // The values are matched by position, and both fields have the same type, so swapping them
    // would compile and exchange the directories. The references point into this wizard, so the
    // result must not outlive it.
    return {*this,          m_directoriesPage, m_logPage, *m_installDirCtrl,
            *m_docsDirCtrl, *m_logWindow,      m_given,   Texts};
}
