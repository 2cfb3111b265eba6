// The wizards with their forms' controls open to the tests, which read and set them as the
// player would.
#pragma once

#include "install_wizard.h"
#include "uninstall_wizard.h"

class TestInstallWizard : public InstallWizard {
public:
    using InstallWizard::InstallWizard;
    using UI_InstallWizard::m_docsDirButton;
    using UI_InstallWizard::m_docsDirCtrl;
    using UI_InstallWizard::m_installDirButton;
    using UI_InstallWizard::m_installDirCtrl;
    using UI_InstallWizard::m_logWindow;
    using UI_InstallWizard::m_modifyConfigCheck;
    using UI_InstallWizard::m_pages;
    using UI_InstallWizard::m_titleText;
};

class TestUninstallWizard : public UninstallWizard {
public:
    using UI_UninstallWizard::m_docsDirButton;
    using UI_UninstallWizard::m_docsDirCtrl;
    using UI_UninstallWizard::m_installDirButton;
    using UI_UninstallWizard::m_installDirCtrl;
    using UI_UninstallWizard::m_logWindow;
    using UI_UninstallWizard::m_pages;
    using UI_UninstallWizard::m_titleText;
    using UninstallWizard::UninstallWizard;
};
