// The uninstall wizard as the program runs it: finds and confirms the game's directories and
// runs the uninstallation into its log page.
#pragma once

#include "install.h"
#include "ui_uninstall_wizard.h"

class UninstallWizard : public UI_UninstallWizard {
public:
    // A wizard without parent whose runs get `flags` (only the simulate bit comes from the
    // command line). Throws std::bad_alloc only.
    explicit UninstallWizard(InstallFlags flags);
    ~UninstallWizard() override;

protected:
    // Leaving the directories page forward needs both fields and the player's consent.
    void OnPageChanging(wxWizardEvent& event) override;
    // The directories page detects the directories, the log page runs the uninstallation.
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocsDir(wxCommandEvent& event) override;

private:
    void DetectDirectories();
    bool ValidateDirectories();
    // Throws what UninstallMod throws, after writing it into the log as the run's error line.
    void RunUninstallation();

    wxWizardPage* m_directoriesPage;
    wxWizardPage* m_logPage;
    InstallFlags m_flags;
};
