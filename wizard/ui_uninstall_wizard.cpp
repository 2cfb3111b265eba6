/*
 * Builds the uninstall wizard's window: a welcome page, a directories page and a log page. It
 * follows the same course as the install form: create the window, build the pages in order into
 * m_pages, chain them, then connect the virtual handlers. The texts go through wxGetTranslation
 * while the pages are built, so a translation catalogue has to be loaded before the wizard is
 * constructed to have an effect.
 */
#include "ui_uninstall_wizard.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "form_building.h"

// Create must come before the pages, which take the wizard as their parent, and ConnectEvents
// after them, since it uses the two buttons.
UI_UninstallWizard::UI_UninstallWizard(wxWindow* parent, wxWindowID id, const wxString& title,
                                       const wxBitmap& bitmap, const wxPoint& pos, long style) {
    Create(parent, id, title, bitmap.IsOk() ? wxBitmapBundle(bitmap) : wxBitmapBundle(), pos,
           style);
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    // The derived UninstallWizard picks its pages by index, m_pages[1] for the directories and
    // m_pages[2] for the log, so a page added or moved here must be matched there.
    BuildWelcomePage();
    BuildDirectoriesPage();
    BuildLogPage();
    Centre(wxBOTH);
    ChainPages(m_pages);
    ConnectEvents();
}

UI_UninstallWizard::~UI_UninstallWizard() = default;

void UI_UninstallWizard::BuildWelcomePage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    const wxFont normal = NormalSizeFont(wxFONTWEIGHT_NORMAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // wxGetTranslation returns the text itself when no loaded catalogue has a translation for it.
    m_titleText = AddText(*page, *sizer, wxGetTranslation("KWOB Uninstallation Wizard"), &bold, 0,
                          wxALIGN_CENTER | wxALL);
    m_introText = AddText(
        *page, *sizer,
        wxGetTranslation(
            "This wizard will uninstall KWOB from your computer.\n\nThis requires that you have "
            "installed KWOB before, obviously, so completing this wizard is only necessary if "
            "you have installed KWOB and would like to remove it.\n\nKWOB and it's files will be "
            "removed from your Sims 4 installation and mods folder."),
        &normal, 1, wxALL);
    FinishPage(*page, sizer, true);
}

// Fills the fields and buttons that the derived class reads and ConnectEvents binds;
// AddDirectoryRow sets both pointers of a row.
void UI_UninstallWizard::BuildDirectoriesPage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    const wxFont normal = NormalSizeFont(wxFONTWEIGHT_NORMAL);
    // Looked up once, so that both rows carry the same button text.
    const wxString choose = wxGetTranslation("Choose...");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_directoriesText = AddText(*page, *sizer,
                                wxGetTranslation("Choose the directories to uninstall KWOB from. "
                                                 "Don't change unless you know better."),
                                &normal, 0, wxEXPAND | wxALL);
    m_directoriesLine = AddLine(*page, *sizer);
    m_installDirLabel =
        AddText(*page, *sizer, wxGetTranslation("Sims 4 Installation Directory:"), &bold, 0, wxALL);
    AddDirectoryRow(*page, *sizer, 1, wxALL, choose, m_installDirCtrl, m_installDirButton);
    m_docsDirLabel =
        AddText(*page, *sizer, wxGetTranslation("Sims 4 Documents Directory:"), &bold, 0, wxALL);
    AddDirectoryRow(*page, *sizer, 1, wxALL, choose, m_docsDirCtrl, m_docsDirButton);
    AddSpacer(*sizer, 5);
    FinishPage(*page, sizer, true);
}

void UI_UninstallWizard::BuildLogPage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont normal = NormalSizeFont(wxFONTWEIGHT_NORMAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_uninstallingLabel =
        AddText(*page, *sizer, wxGetTranslation("Uninstalling:"), &normal, 0, wxALL);
    // The derived class wraps this window in an HtmlLog when the uninstallation runs.
    m_logWindow = AddLogWindow(*page, *sizer);
    FinishPage(*page, sizer, true);
}

// Bound through pointers to virtual members, so the overrides in the derived class are the ones
// called.
void UI_UninstallWizard::ConnectEvents() {
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &UI_UninstallWizard::OnPageChanging, this, wxID_ANY);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &UI_UninstallWizard::OnPageShown, this, wxID_ANY);
    m_installDirButton->Bind(wxEVT_BUTTON, &UI_UninstallWizard::OnChooseInstallDir, this);
    m_docsDirButton->Bind(wxEVT_BUTTON, &UI_UninstallWizard::OnChooseDocsDir, this);
}
