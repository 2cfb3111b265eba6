/*
 * Implements the event handling common to both wizards as free functions over a ControllerParts,
 * which lends them the windows, given directories and texts. Setup sizes the pages and shows given
 * directories. Showing the directories page then runs the caller's preparation, leaving it forward
 * runs the caller's validation, and showing the log page performs the actual run. What differs
 * between the wizards comes in through the texts and the callbacks.
 */
#include "controller_behaviour.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "form_building.h"
#include "game_directories.h"
#include "handler_errors.h"
#include "prefix_choice.h"

namespace {
const wxString InstallDirPrompt = wxT("Choose Sims 4 installation directory.");
const wxString InstallDirCaption = wxT("Sims 4 Install Directory?");
const wxString DocsDirPrompt = wxT("Choose Sims 4 documents directory.");
const wxString DocsDirCaption = wxT("What's up with the docs, doc?");
}  // namespace

MessageBoxText InstallDirNotFoundBox(const wxString& program) {
    return {wxT("Can't Find Install Directory"),
            wxT("Unable to Determine Sins 4 Directory.\n\nThe ") + program +
                wxT(" was unable to determine your Sims 4 installation directory. Please choose "
                    "your installation directory before continuing."),
            wxICON_INFORMATION};
}

MessageBoxText DocsDirNotFoundBox(const wxString& program, const wxString& beforeAdvice) {
    // The text of beforeAdvice goes in unchanged between two sentences, so it must bring its own
    // spaces or line breaks.
    return {wxT("No Docs Dir?"),
            wxT("Unable to Determine Sims 4 Documents Directory.\n\nThe ") + program +
                wxT(" was unable to find your Sims 4 documents directory. This is usually at "
                    "\"[USER_NAME]\\Electronic Arts\\The Sims 4\\\", but that location doesen't "
                    "appear to exist.") +
                beforeAdvice +
                wxT("Please choose your Sims 4 documents directory before continuing."),
            wxOK | wxCENTRE};
}

void SetUpDirectoriesWizard(const ControllerParts& parts,
                            const std::vector<wxWizardPageSimple*>& pages) {
    SizePages(parts.wizard, *parts.directoriesPage, pages);
    parts.wizard.Layout();
    ShowGivenDirectory(parts.given.installDir, parts.installDirCtrl);
    ShowGivenDirectory(parts.given.docsDir, parts.docsDirCtrl);
}

void CheckLeavingDirectories(const ControllerParts& parts, wxWizardEvent& event,
                             const std::function<bool()>& validate) {
    // The order of the tests matters: validate may ask the user a question, so it is called last,
    // only for a forward move off the directories page.
    if (event.GetPage() == parts.directoriesPage && event.GetDirection() && !validate()) {
        event.Veto();
    }
}

void HandlePageShown(const ControllerParts& parts, wxWizardEvent& event,
                     const std::function<void()>& prepare, const std::function<void()>& run) {
    PlacePagesLike(parts.wizard, *event.GetPage());
    if (event.GetPage() == parts.directoriesPage) {
        prepare();
    } else if (event.GetPage() == parts.logPage) {
        // A run starts each time the log page is shown, so going back and forward again repeats
        // it. Errors stop inside ReportingErrors, which lets the log scroll to its end after a
        // failed run too.
        ReportingErrors(parts.texts.runFailedCaption, run);
        ShowLogEnd(parts.logWindow);
    }
}

void FillDirectories(const ControllerParts& parts) {
    // The installation directory is handled first, so if both are missing its box comes up before
    // the one for the documents.
    FillUnlessGiven(parts.given.installDir, FindInstallDirectory, parts.installDirCtrl,
                    parts.texts.installDirNotFound);
    FillUnlessGiven(parts.given.docsDir, FindDocumentsDirectory, parts.docsDirCtrl,
                    parts.texts.docsDirNotFound);
}

bool ConfirmLeavingDirectories(const ControllerParts& parts, InstallFlags flags) {
    return ConfirmDirectories(parts.wizard, parts.installDirCtrl, parts.docsDirCtrl,
                              parts.texts.formIncomplete, parts.texts.confirmCaption,
                              parts.texts.confirmQuestion, flags);
}

void ChooseInstallDirectory(const ControllerParts& parts) {
    // Read before the chooser can overwrite the field; the following step needs the old value to
    // compare with the new one.
    const wxString before = parts.installDirCtrl.GetValue();
    ChooseDirectory(parts.wizard, InstallDirPrompt, IsValidInstallDirectory, InstallDirCaption,
                    parts.texts.installDirWarning, parts.installDirCtrl);
    FollowPrefixOfInstallDir(before, parts.installDirCtrl, parts.given.docsDir.has_value(),
                             parts.docsDirCtrl, parts.texts.docsDirNotFound);
}

void ChooseDocumentsDirectory(const ControllerParts& parts) {
    // As above, the old value must be saved first, since afterwards the field may already hold the
    // picked directory.
    const wxString before = parts.docsDirCtrl.GetValue();
    ChooseDirectory(parts.wizard, DocsDirPrompt, IsValidDocumentsDirectory, DocsDirCaption,
                    parts.texts.docsDirWarning, parts.docsDirCtrl);
    MarkPickedDocuments(before, parts.docsDirCtrl);
}
