// Either wizard, opened for a test, with what the tests touch on its pages and the texts that
// differ between the two.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "directory_steps.h"
#include "install.h"

class wxButton;
class wxHtmlWindow;
class wxTextCtrl;
class wxWizard;
class wxWizardPage;

enum class WizardKind { Install, Uninstall };

// What a wizard says where the two differ.
struct WizardTexts {
    std::string tool;  // "installer" or "uninstaller"
    std::string docsNotFound;
    std::string incomplete;
    std::string confirmCaption;
    std::string confirmText;
    std::string installDirWarning;
    std::string docsDirWarning;
    std::string runStart;  // text of the first line a run writes into the log
};

const WizardTexts& TextsOf(WizardKind kind);
std::string NameOf(WizardKind kind);

class OpenWizard {
public:
    // Creates the wizard of `kind` with `flags` and `given` and shows it on its first page.
    OpenWizard(WizardKind kind, InstallFlags flags, const GivenDirectories& given = {});
    ~OpenWizard();

    wxWizard& wizard() { return *m_wizard; }
    wxWizardPage* page(std::size_t index) const { return m_pages.at(index); }
    wxWizardPage* current() const;
    wxWizardPage* directoriesPage() const { return m_pages.at(m_pages.size() - 2); }
    wxWizardPage* logPage() const { return m_pages.back(); }
    std::size_t pageCount() const { return m_pages.size(); }

    wxTextCtrl& installDir() { return *m_installDir; }
    wxTextCtrl& docsDir() { return *m_docsDir; }
    wxButton& installDirButton() { return *m_installDirButton; }
    wxButton& docsDirButton() { return *m_docsDirButton; }
    wxHtmlWindow& logWindow() { return *m_log; }
    // The log page's whole page source, UTF-8.
    std::string LogSource() const;

    void Next();
    void Back();
    void Cancel();
    // Next from the first page up to the directories page, answering no dialog.
    void GoToDirectories();

private:
    std::unique_ptr<wxWizard> m_wizard;
    std::vector<wxWizardPage*> m_pages;
    wxTextCtrl* m_installDir = nullptr;
    wxTextCtrl* m_docsDir = nullptr;
    wxButton* m_installDirButton = nullptr;
    wxButton* m_docsDirButton = nullptr;
    wxHtmlWindow* m_log = nullptr;
};
