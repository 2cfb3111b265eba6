// The uninstall wizard as the program runs it: finds and confirms the game's directories and
// runs the uninstallation into its log page.
#pragma once

#include "directory_steps.h"
#include "install.h"
#include "ui_uninstall_wizard.h"

struct ControllerParts;

class UninstallWizard : public UI_UninstallWizard {
public:
    // A wizard without parent whose runs get `flags` (only the simulate bit comes from the
    // command line). The directories in `given` fill their fields, and the wizard never
    // looks for them. Throws std::bad_alloc only.
    explicit UninstallWizard(InstallFlags flags, const GivenDirectories& given = {});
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
    // Throws what UninstallRecordingFailure throws.
    void RunUninstallation();

    // This wizard's parts and texts, for the behaviour that both wizards share.
    ControllerParts Parts();

    wxWizardPage* m_directoriesPage;
    wxWizardPage* m_logPage;
    InstallFlags m_flags;
    GivenDirectories m_given;
};
