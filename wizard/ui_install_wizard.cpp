/*
 * Builds the install wizard's window and its controls, leaving the behaviour to a derived class.
 * The constructor creates the window, then each build method appends a page to m_pages, fills a
 * vertical sizer through the shared form helpers, keeps pointers to the controls in protected
 * fields and ends with FinishPage. Chaining the pages and connecting the events come last, because
 * they need the full page list and the finished buttons. The connected handlers are virtual, so an
 * override in the derived class receives the events.
 */
#include "ui_install_wizard.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "form_building.h"

namespace {
// The welcome page is the wizard's largest: it sets the room every page gets. In pixels at
// 96 DPI.
const wxSize WelcomePageMinSize(760, 505);
}  // namespace

// Two-step creation: the wxWizard base is default-constructed and Create makes the real window, so
// Create must run before a page is built with the wizard as its parent. The control pointers have
// no initialisers and hold nothing usable until the build methods below have run.
UI_InstallWizard::UI_InstallWizard(wxWindow* parent, wxWindowID id, const wxString& title,
                                   const wxBitmap& bitmap, const wxPoint& pos, long style) {
    Create(parent, id, title, bitmap.IsOk() ? wxBitmapBundle(bitmap) : wxBitmapBundle(), pos,
           style);
    // Default sizes for both bounds set no explicit minimum or maximum for the window.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    // The order of these four calls is the order of the pages. FirstPage returns m_pages.front(),
    // so the welcome page must stay the first one built.
    BuildWelcomePage();
    BuildDisclaimerPage();
    BuildDirectoriesPage();
    BuildLogPage();
    Centre(wxBOTH);
    ChainPages(m_pages);
    // Must follow BuildDirectoriesPage, since it dereferences the two "Choose..." buttons made
    // there.
    ConnectEvents();
}

// Nothing to release by hand: the controls and pages are child windows, which the wxWindow base
// destroys with the wizard.
UI_InstallWizard::~UI_InstallWizard() = default;

// The only page here that sets a minimum size of its own, and the only one that passes false to
// FinishPage.
void UI_InstallWizard::BuildWelcomePage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    // FromDIP scales the 96 DPI size to the page's display. On Windows at 192 DPI, for example,
    // 760 by 505 becomes 1520 by 1010.
    page->SetMinSize(page->FromDIP(WelcomePageMinSize));
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_titleText = AddText(*page, *sizer, wxT("Welcome to the KWOB Installation Wizard"), &bold, 0,
                          wxALL | wxALIGN_CENTER_HORIZONTAL);
    m_introText = AddText(
        *page, *sizer,
        wxT("This tool will guide you through the installation of the KWOB mod for the Sims 4."),
        nullptr, 0, wxALL | wxEXPAND);
    m_riskText = AddText(*page, *sizer,
                         wxT("Please remember that KWOB is experimental software that could "
                             "potentially cause damage to your computer. Use at your own risk."),
                         &bold, 0, wxALL | wxEXPAND);
    m_hackText = AddText(
        *page, *sizer,
        wxT("Also, remember, KWOB is not a \"mod\" in the traditional sense. KWOB is more like a "
            "hack that tricks the Sims 4 into doing things nobody at Maxis ever intended. It "
            "could crash your game, cause damage to your save files, or worse.\n\nThat being "
            "said, Drundel, the creator of KWOB plays with bleeding edge KWOB 100% of the time "
            "and has never experienced any serious problems."),
        nullptr, 2, wxALL | wxEXPAND);
    AddSpacer(*sizer, 2);
    FinishPage(*page, sizer, false);
}

void UI_InstallWizard::BuildDisclaimerPage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    const wxFont small = SmallFont();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_rightsText =
        AddText(*page, *sizer, wxT("KWOB Installer. Copyright (C) Drundel. All rights reserved."),
                &bold, 0, wxALL | wxEXPAND);
    m_warrantyText = AddText(
        *page, *sizer,
        wxT("This software is provided \"as is\", without warranty of any kind, express or "
            "implied.\n\nIn no event shall the authors, or anyone involved in the development "
            "of KWOB, be liable for any damage to your computer, your game or your saved games, "
            "or for any other loss arising from the use of this software."),
        nullptr, 1, wxALL | wxEXPAND);
    AddSpacer(*sizer, 1);
    // Unlike the two texts above, this one goes without wxEXPAND, the flag that makes a vertical
    // sizer stretch an item to the full width.
    m_formalityText = AddText(*page, *sizer,
                              wxT("Don't worry, this is just a formality. I just don't want "
                                  "people suing me if my software accidently does something "
                                  "bad to their computer."),
                              &small, 0, wxALL);
    FinishPage(*page, sizer, true);
}

// Builds the two directory rows and the configuration checkbox. AddDirectoryRow sets the field and
// button pointers passed to it, and ConnectEvents later relies on both buttons.
void UI_InstallWizard::BuildDirectoriesPage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    const wxFont normal = NormalSizeFont(wxFONTWEIGHT_NORMAL);
    const int rowItemFlags = wxALL | wxALIGN_CENTER_VERTICAL;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_directoriesText = AddText(
        *page, *sizer,
        wxT("To install KWOB, your Sims 4 installation directory and your Sims 4 documents "
            "directory are needed.\n\nThe installer has attempted to automatically detect these "
            "locations. Unless you know better, it's suggested you leave these unchanged."),
        nullptr, 0, wxALL | wxEXPAND);
    m_directoriesLine = AddLine(*page, *sizer);
    m_installDirLabel =
        AddText(*page, *sizer, wxT("Sims 4 Installation Directory:"), &bold, 0, wxALL | wxEXPAND);
    AddDirectoryRow(*page, *sizer, 0, rowItemFlags, wxT("Choose..."), m_installDirCtrl,
                    m_installDirButton);
    m_docsDirLabel =
        AddText(*page, *sizer, wxT("Sims 4 Documents Directory:"), &bold, 0, wxALL | wxEXPAND);
    AddDirectoryRow(*page, *sizer, 0, rowItemFlags, wxT("Choose..."), m_docsDirCtrl,
                    m_docsDirButton);
    // Made directly and not by a form helper, so its font, border and place in the sizer have to
    // be set by hand below. The page is its parent and destroys it.
    m_modifyConfigCheck = new wxCheckBox(page, wxID_ANY, wxT("Modify Sims 4 Configuration?"),
                                         wxDefaultPosition, wxDefaultSize, 0);
    // Checked from the start, so the configuration edit is something the player opts out of.
    // SetValue sends no checkbox event.
    m_modifyConfigCheck->SetValue(true);
    m_modifyConfigCheck->SetFont(bold);
    sizer->Add(m_modifyConfigCheck, 0, wxALL | wxEXPAND, FormBorderOf(*page));
    m_modifyConfigText = AddText(
        *page, *sizer,
        wxT("Your Sims 4 configuration file might need to be modified for KWOB compatibility. "
            "Unless you know better it is recommended that you leave this checked."),
        &normal, 1, wxALL | wxEXPAND);
    AddSpacer(*sizer, 1);
    FinishPage(*page, sizer, true);
}

void UI_InstallWizard::BuildLogPage() {
    wxWizardPageSimple* page = AppendPage(*this, m_pages);
    const wxFont bold = NormalSizeFont(wxFONTWEIGHT_BOLD);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_logLabel = AddText(*page, *sizer, wxT("Installation Log:"), &bold, 0, wxALL | wxEXPAND);
    m_logWindow = AddLogWindow(*page, *sizer);
    FinishPage(*page, sizer, true);
}

// The page events are bound on the wizard itself, the clicks on each button, so neither click
// handler needs to ask which button was pressed. The member pointers name virtual functions, so
// the call reaches an override; without one, the base handler just skips the event.
void UI_InstallWizard::ConnectEvents() {
    Bind(wxEVT_WIZARD_PAGE_CHANGING, &UI_InstallWizard::OnPageChanging, this, wxID_ANY);
    Bind(wxEVT_WIZARD_PAGE_SHOWN, &UI_InstallWizard::OnPageShown, this, wxID_ANY);
    m_installDirButton->Bind(wxEVT_BUTTON, &UI_InstallWizard::OnChooseInstallDir, this);
    m_docsDirButton->Bind(wxEVT_BUTTON, &UI_InstallWizard::OnChooseDocsDir, this);
}
