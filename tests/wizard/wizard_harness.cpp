/*
 * Opens either wizard behind one interface, so a test can be written once and run for both kinds.
 * The constructor creates the concrete test wizard, copies pointers to its pages and controls into
 * the OpenWizard, and shows the first page. Clicks then go through the wizard driver, while the
 * log is read from the window itself. The copied pointers are valid only as long as the owned
 * wizard lives.
 */
#include "wizard_harness.h"

#include <wx/html/htmlwin.h>

#include "dialog_texts.h"
#include "exposed_wizards.h"
#include "log_capture.h"
#include "wizard_driver.h"

namespace {
// A template because the two wizards are separate types that merely share member names. Assigning
// by iterators converts each page pointer singly, so the wizard's vector may hold a derived page
// type.
template <typename Exposed>
void Expose(Exposed& wizard, std::vector<wxWizardPage*>& pages, wxTextCtrl*& installDir,
            wxTextCtrl*& docsDir, wxButton*& installButton, wxButton*& docsButton,
            wxHtmlWindow*& log) {
    pages.assign(wizard.m_pages.begin(), wizard.m_pages.end());
    installDir = wizard.m_installDirCtrl;
    docsDir = wizard.m_docsDirCtrl;
    installButton = wizard.m_installDirButton;
    docsButton = wizard.m_docsDirButton;
    log = wizard.m_logWindow;
}
}  // namespace

const WizardTexts& TextsOf(WizardKind kind) {
    static const WizardTexts install{"installer",
                                     texts::InstallerDocsNotFound,
                                     texts::InstallerIncomplete,
                                     "Continue Installation?",
                                     texts::ContinueInstallation,
                                     texts::InstallerInstallDirWarning,
                                     texts::InstallerDocsDirWarning,
                                     "Sims 4 Install Dir: "};
    static const WizardTexts uninstall{"uninstaller",
                                       texts::UninstallerDocsNotFound,
                                       texts::UninstallerIncomplete,
                                       "Ready to Uninstall?",
                                       texts::ReadyToUninstall,
                                       texts::UninstallerInstallDirWarning,
                                       texts::UninstallerDocsDirWarning,
                                       "Uninstalling KWOB..."};
    return kind == WizardKind::Install ? install : uninstall;
}

std::string NameOf(WizardKind kind) {
    return kind == WizardKind::Install ? "Install" : "Uninstall";
}

OpenWizard::OpenWizard(WizardKind kind, InstallFlags flags, const GivenDirectories& given) {
    if (kind == WizardKind::Install) {
        auto* wizard = new TestInstallWizard(flags, given);
        // Ownership is taken before Expose, so an exception there still frees the wizard; the
        // typed pointer stays in use because wxWizard lacks these members.
        m_wizard.reset(wizard);
        Expose(*wizard, m_pages, m_installDir, m_docsDir, m_installDirButton, m_docsDirButton,
               m_log);
    } else {
        auto* wizard = new TestUninstallWizard(flags, given);
        m_wizard.reset(wizard);
        Expose(*wizard, m_pages, m_installDir, m_docsDir, m_installDirButton, m_docsDirButton,
               m_log);
    }
    StartWizard(*m_wizard, m_pages.front());
}

// Defined here because the header only forward-declares wxWizard, and deleting it needs the
// complete type.
OpenWizard::~OpenWizard() = default;

wxWizardPage* OpenWizard::current() const { return m_wizard->GetCurrentPage(); }

std::string OpenWizard::LogSource() const { return PageSourceOf(*m_log); }

void OpenWizard::Next() { PressWizardButton(*m_wizard, wxID_FORWARD); }
void OpenWizard::Back() { PressWizardButton(*m_wizard, wxID_BACKWARD); }
void OpenWizard::Cancel() { PressWizardButton(*m_wizard, wxID_CANCEL); }

// With three pages the directories page has index 3 - 2 = 1, so one click is enough. Start at or
// before that page, with no Next vetoed on the way, or the loop does not end.
void OpenWizard::GoToDirectories() {
    while (current() != directoriesPage()) Next();
}
