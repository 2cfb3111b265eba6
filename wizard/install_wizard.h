// The install wizard as the program runs it: finds and confirms the game's directories and
// runs the installation into its log page.
#pragma once

#include <cstdint>

#include "directory_steps.h"
#include "install.h"
#include "ui_install_wizard.h"

struct ControllerParts;

class InstallWizard : public UI_InstallWizard {
public:
    // The version the welcome title shows: the project's version, set by the build.
    static constexpr std::uint8_t VersionMajor = KWOB_VERSION_MAJOR;
    static constexpr std::uint8_t VersionMinor = KWOB_VERSION_MINOR;

    // A wizard without parent whose runs get `flags` (only the simulate bit comes from the
    // command line). The directories in `given` fill their fields, and the wizard never
    // looks for them. Throws std::bad_alloc only.
    explicit InstallWizard(InstallFlags flags, const GivenDirectories& given = {});
    ~InstallWizard() override;

protected:
    // Leaving the directories page forward needs both fields and the player's consent.
    void OnPageChanging(wxWizardEvent& event) override;
    // The directories page detects the directories, the log page runs the installation.
    void OnPageShown(wxWizardEvent& event) override;
    void OnChooseInstallDir(wxCommandEvent& event) override;
    void OnChooseDocsDir(wxCommandEvent& event) override;

private:
    void PrepareDirectoriesPage();
    bool ValidateDirectories();
    void RunInstallation();

    // This wizard's parts and texts, for the behaviour that both wizards share.
    ControllerParts Parts();

    wxWizardPage* m_directoriesPage;
    wxWizardPage* m_logPage;
    InstallFlags m_flags;
    GivenDirectories m_given;
};
