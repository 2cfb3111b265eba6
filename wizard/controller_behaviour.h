// The behaviour that the install and the uninstall wizard share: the handlers of their
// directories and log pages, the two choosers and the boxes that say a directory was not
// found. Each wizard keeps its own texts, its own preparation of the page and its own run.
#pragma once

#include <functional>
#include <vector>

#include <wx/string.h>

#include "directory_steps.h"
#include "install_types.h"

class wxHtmlWindow;
class wxTextCtrl;
class wxWizard;
class wxWizardEvent;
class wxWizardPage;
class wxWizardPageSimple;

// What one wizard says on its directories page, and the caption of its failed run.
struct ControllerTexts {
    MessageBoxText installDirNotFound;
    MessageBoxText docsDirNotFound;
    MessageBoxText formIncomplete;
    wxString confirmCaption;
    wxString confirmQuestion;
    wxString installDirWarning;
    wxString docsDirWarning;
    wxString runFailedCaption;
};

// The box that says the installation directory was not found, as `program` ("installer",
// "uninstaller") words it. Throws std::bad_alloc only.
MessageBoxText InstallDirNotFoundBox(const wxString& program);

// The box that says the documents directory was not found, as `program` words it, with
// `beforeAdvice` between what was not found and the advice to choose it. Throws
// std::bad_alloc only.
MessageBoxText DocsDirNotFoundBox(const wxString& program, const wxString& beforeAdvice);

// The parts of one wizard that the shared behaviour acts on. Nothing is owned: the wizard's
// window tree owns the windows, the wizard its given directories and its texts.
struct ControllerParts {
    wxWizard& wizard;
    wxWizardPage* directoriesPage;
    wxWizardPage* logPage;
    wxTextCtrl& installDirCtrl;
    wxTextCtrl& docsDirCtrl;
    wxHtmlWindow& logWindow;
    const GivenDirectories& given;
    const ControllerTexts& texts;
};

// Sizes the wizard's page area from its directories page (SizePages over `pages`), lays the
// wizard out and shows the given directories in their fields. Throws as WxFromPath.
void SetUpDirectoriesWizard(const ControllerParts& parts,
                            const std::vector<wxWizardPageSimple*>& pages);

// The page-changing event: leaving the directories page forward runs `validate`, and its
// false vetoes the change; every other change goes ahead unchecked.
void CheckLeavingDirectories(const ControllerParts& parts, wxWizardEvent& event,
                             const std::function<bool()>& validate);

// The page-shown event: first every page of the wizard takes the shown page's place
// (PlacePagesLike); then the directories page runs `prepare`; the log page runs `run`, with an
// error that leaves it shown in a box captioned texts.runFailedCaption, and then scrolls the
// log to its end. Other pages do nothing.
void HandlePageShown(const ControllerParts& parts, wxWizardEvent& event,
                     const std::function<void()>& prepare, const std::function<void()>& run);

// Fills both fields from the detection, unless given, each with its not-found box.
void FillDirectories(const ControllerParts& parts);

// True when the wizard may leave the directories page (ConfirmDirectories with the wizard's
// texts and `flags`).
bool ConfirmLeavingDirectories(const ControllerParts& parts, InstallFlags flags);

// The "Choose..." buttons: the chooser of the installation directory, which may switch the
// Wine prefix and refill the documents field, and the chooser of the documents directory.
void ChooseInstallDirectory(const ControllerParts& parts);
void ChooseDocumentsDirectory(const ControllerParts& parts);
