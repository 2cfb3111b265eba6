// The directories page of both wizards: what the detection fills in, the folder choosers, and
// the check before the wizard moves on.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "dialog_script.h"
#include "dialog_texts.h"
#include "game_machine.h"
#include "text/path_text.h"
#include "toolkit/wx_text.h"
#include "wizard_driver.h"
#include "wizard_harness.h"

namespace fs = std::filesystem;
using Found = GameMachine::Found;

namespace {

const WizardKind Kinds[] = {WizardKind::Install, WizardKind::Uninstall};

// The buttons and placement of a message; the toolkit picks an icon where none is given.
const long ButtonBits = wxOK | wxCANCEL | wxYES_NO | wxCENTRE;

// One state of the machine, with the directories that the detection should find in it. Each one
// that is missing costs the player one box.
struct DetectionCase {
    const char* name;
    Found found;
    bool installFound;
    bool docsFound;
};

const DetectionCase DetectionCases[] = {
    {"nothing", Found::Nothing, false, false},
    {"install directory only", Found::InstallOnly, true, false},
    {"documents directory only", Found::DocsOnly, false, true},
    {"both", Found::Both, true, true},
};

// Answers the information boxes of a detection that misses `misses` directories.
DialogScript Confirming(int misses) {
    DialogScript script;
    // Queues message answers only, so a chooser opening during the detection would fail the test.
    for (int i = 0; i < misses; ++i) script.Answer(wxID_OK);
    return script;
}

// Enters the page twice. The first visit only gets the wizard there; then both fields are
// overwritten, and the second visit is the one whose boxes and field contents are checked. A
// directory that is found must replace the typed text, and one that is not found must leave it
// alone.
TEST(DirectoriesPage, DetectionFillsWhatIsFoundAndNamesWhatIsNot) {
    for (WizardKind kind : Kinds) {
        for (const DetectionCase& c : DetectionCases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            GameMachine machine(c.found);
            OpenWizard open(kind, 0);
            // Each false flag counts as one: 2 for "nothing", 1 for either single directory and 0
            // for "both", where the script is empty and no box may appear.
            const int misses = !c.installFound + !c.docsFound;
            Confirming(misses).Run([&] { open.GoToDirectories(); });
            open.installDir().SetValue("typed install");
            open.docsDir().SetValue("typed docs");

            // Coming back to the page runs the detection again, over what the player typed.
            DialogScript boxes = Confirming(misses);
            // The script holds just the boxes of the detection, so Back itself must not open any.
            boxes.Run([&] { open.Back(), open.Next(); });

            // The order matters, since the boxes are compared by position: the install directory
            // is reported before the documents.
            std::vector<ShownDialog> expected;
            if (!c.installFound) {
                expected.push_back({"message", "Can't Find Install Directory",
                                    texts::InstallDirNotFound(TextsOf(kind).tool),
                                    wxICON_INFORMATION | wxOK, false});
            }
            if (!c.docsFound) {
                expected.push_back({"message", "No Docs Dir?", TextsOf(kind).docsNotFound,
                                    wxOK | wxCENTRE, false});
            }
            // Only the install box is checked for its icon. It comes first whenever it appears, so
            // front() is that box.
            if (!c.installFound) {
                EXPECT_EQ(boxes.Shown().front().style & wxICON_MASK, wxICON_INFORMATION);
            }
            // Must hold before the loop, which indexes both lists by the expected size.
            ASSERT_EQ(boxes.Shown().size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(boxes.Shown()[i].caption, expected[i].caption);
                EXPECT_EQ(boxes.Shown()[i].text, expected[i].text);
                // The mask drops the icon bits, so the docs box, whose expected style names no
                // icon, can be compared in the same way.
                EXPECT_EQ(boxes.Shown()[i].style & ButtonBits, expected[i].style & ButtonBits);
            }
            EXPECT_EQ(Utf8FromWx(open.installDir().GetValue()),
                      c.installFound ? PathText(machine.installDir()) : "typed install");
            EXPECT_EQ(Utf8FromWx(open.docsDir().GetValue()),
                      c.docsFound ? PathText(machine.docsDir()) : "typed docs");
            EXPECT_EQ(open.current(), open.directoriesPage());
        }
    }
}

// One way to make a single detection fail while the other still succeeds.
struct DetectionErrorCase {
    const char* name;
    // Applied to a machine that has both directories, before the wizard is opened.
    std::function<void(GameMachine&)> breakMachine;
    bool installFails;    // else the documents detection fails
    std::string message;  // empty: the file system's own wording
};

// A failed detection must cost one error box and nothing more: the page is still reached, the
// other field is filled, and both Back and Cancel work without further questions.
TEST(DirectoriesPage, DetectionErrorsAreShownAndTheWizardStaysUsable) {
    const DetectionErrorCase cases[] = {
        {"documents folder unknown", [](GameMachine& m) { m.platform().documentsFolder.reset(); },
         false, "Unable to determine current user's documents directory"},
        {"locale unknown", [](GameMachine& m) { m.platform().localeName.reset(); }, false,
         "Unable to get system locale?!"},
        {"a drive that cannot be queried",
         [](GameMachine& m) {
             m.platform().installDirValue.reset();
             m.platform().drives['C'] = UnqueryablePath(m.root());
         },
         true, ""},
    };
    for (WizardKind kind : Kinds) {
        for (const DetectionErrorCase& c : cases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            GameMachine machine(Found::Both);
            c.breakMachine(machine);
            OpenWizard open(kind, 0);
            // One box is enough, because the machine has both directories and each row breaks only
            // one detection.
            DialogScript boxes = Confirming(1);
            boxes.Run([&] { open.GoToDirectories(); });

            // Comparing the whole list also proves that there is exactly one message, so index 0
            // below exists.
            ASSERT_EQ(boxes.Captions(), std::vector<std::string>{"Directory Detection Failed"});
            EXPECT_EQ(boxes.Shown()[0].style & wxICON_MASK, wxICON_ERROR);
            // For the drive row this is the only check of the wording, as its expected message is
            // empty.
            EXPECT_FALSE(boxes.Shown()[0].text.empty());
            if (!c.message.empty()) EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(open.current(), open.directoriesPage());
            // The other detection still ran and filled its field.
            EXPECT_EQ(open.installDir().IsEmpty(), c.installFails);
            // Together with the line above, this demands that exactly one field is empty. With
            // installFails true, the install field is empty and the docs field is not.
            EXPECT_EQ(open.docsDir().IsEmpty(), !c.installFails);

            RunExpectingNoDialog([&] { open.Back(); });
            // Counted from the end, so the check does not depend on how many pages come earlier in
            // either wizard.
            EXPECT_EQ(open.current(), open.page(open.pageCount() - 3));
            RunExpectingNoDialog([&] { open.Cancel(); });
            EXPECT_FALSE(open.wizard().IsShown());
            EXPECT_EQ(open.wizard().GetReturnCode(), wxID_CANCEL);
        }
    }
}

// One click on a folder button: which field it serves, what the player does in the chooser and in
// a possible warning, and whether the field changes.
struct ChooserCase {
    const char* name;
    bool docsField;
    bool cancel;
    // Has no effect when cancel is set, since the folder is then never handed to the script.
    bool validFolder;
    int answerToWarning;  // 0: no warning expected
    bool fieldTakesFolder;
};

const ChooserCase ChooserCases[] = {
    {"install: cancelled", false, true, false, 0, false},
    {"install: valid folder", false, false, true, 0, true},
    {"install: invalid folder, Yes", false, false, false, wxID_YES, true},
    {"install: invalid folder, No", false, false, false, wxID_NO, false},
    {"docs: cancelled", true, true, false, 0, false},
    {"docs: valid folder", true, false, true, 0, true},
    {"docs: invalid folder, Yes", true, false, false, wxID_YES, true},
    {"docs: invalid folder, No", true, false, false, wxID_NO, false},
};

// Covers both buttons with the same steps. The field starts as "before", so a folder that was
// refused or never chosen can be told from one that was taken.
TEST(DirectoriesPage, ChoosersTakeValidFoldersAndInvalidOnesOnlyOnYes) {
    for (WizardKind kind : Kinds) {
        for (const ChooserCase& c : ChooserCases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            // With nothing detected, two boxes must be answered on the way to the page. The
            // machine's own directories must still pass as valid folders, as those rows expect no
            // warning.
            GameMachine machine(Found::Nothing);
            OpenWizard open(kind, 0);
            Confirming(2).Run([&] { open.GoToDirectories(); });
            wxTextCtrl& field = c.docsField ? open.docsDir() : open.installDir();
            field.SetValue("before");
            const fs::path validFolder = c.docsField ? machine.docsDir() : machine.installDir();
            // The machine's root plays the wrong folder: it can be checked, but it must draw the
            // warning.
            const std::string folder = PathText(c.validFolder ? validFolder : machine.root());

            DialogScript script;
            if (c.cancel) {
                script.CancelChooser();
            } else {
                script.Choose(folder);
            }
            // Queued after the chooser because the warning can only follow a choice.
            if (c.answerToWarning) script.Answer(c.answerToWarning);
            script.Run(
                [&] { Click(c.docsField ? open.docsDirButton() : open.installDirButton()); });

            // Index 0 is the chooser, and index 1 exists only in the rows with a warning.
            ASSERT_EQ(script.Shown().size(), c.answerToWarning ? 2u : 1u);
            const ShownDialog& chooser = script.Shown()[0];
            EXPECT_EQ(chooser.kind, "chooser");
            EXPECT_EQ(chooser.text, c.docsField ? "Choose Sims 4 documents directory."
                                                : "Choose Sims 4 installation directory.");
            EXPECT_EQ(chooser.style, wxDD_DEFAULT_STYLE);
            EXPECT_TRUE(chooser.hasParent);
            // The field already holds "before" at this point, and the chooser must not start from
            // it.
            EXPECT_EQ(chooser.caption, "") << "the chooser starts at no folder";
            if (c.answerToWarning) {
                const ShownDialog& warning = script.Shown()[1];
                EXPECT_EQ(warning.caption, c.docsField ? "What's up with the docs, doc?"
                                                       : "Sims 4 Install Directory?");
                EXPECT_EQ(warning.text, c.docsField ? TextsOf(kind).docsDirWarning
                                                    : TextsOf(kind).installDirWarning);
                // Equality under the mask also rules out a Cancel button beside Yes and No.
                EXPECT_EQ(warning.style & ButtonBits, wxYES_NO);
            }
            EXPECT_EQ(Utf8FromWx(field.GetValue()), c.fieldTakesFolder ? folder : "before");
        }
    }
}

// Differs from an invalid folder, where the player may insist with Yes: here the check itself
// fails, so there is one error box to close and the field keeps its detected path.
TEST(DirectoriesPage, AFolderThatCannotBeCheckedIsReportedAndNotTaken) {
    for (WizardKind kind : Kinds) {
        SCOPED_TRACE(NameOf(kind) + " wizard");
        GameMachine machine(Found::Both);
        OpenWizard open(kind, 0);
        // Runs without a script because both directories are found and no box is due. A dialog
        // opening here would have no hook to answer it.
        open.GoToDirectories();
        const std::string before = Utf8FromWx(open.installDir().GetValue());
        DialogScript script;
        script.Choose(PathText(UnqueryablePath(machine.root()))).Answer(wxID_OK);
        script.Run([&] { Click(open.installDirButton()); });
        ASSERT_EQ(script.Captions(), std::vector<std::string>{"Directory Check Failed"});
        // Captions() skips the chooser but Shown() does not, so the only message is at index 1.
        EXPECT_EQ(script.Shown()[1].style & wxICON_MASK, wxICON_ERROR);
        EXPECT_EQ(Utf8FromWx(open.installDir().GetValue()), before);
    }
}

// The text in both fields when Next is pressed, and what should come of it.
struct LeavingCase {
    const char* name;
    const char* installText;
    const char* docsText;
    int answer;  // to the confirmation; 0: not asked
    bool movesOn;
};

// Each row leads to exactly one box: the error when a field is empty, else the confirmation. Only
// Yes to the confirmation may leave the page.
TEST(DirectoriesPage, NextNeedsBothFieldsAndConsentWhileBackAsksNothing) {
    // A single blank is not empty, so that row reaches the confirmation, and so do folders that do
    // not exist: existence is not checked at this step.
    const LeavingCase cases[] = {
        {"both empty", "", "", 0, false},
        {"install empty", "", "docs", 0, false},
        {"docs empty", "install", "", 0, false},
        {"blanks count as text, No", " ", " ", wxID_NO, false},
        {"folders that do not exist, Yes", "/no/such/game", "/no/such/docs", wxID_YES, true},
    };
    for (WizardKind kind : Kinds) {
        for (const LeavingCase& c : cases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            GameMachine machine(Found::Nothing);
            // The Yes row goes on to start a run, and under this flag the snapshot of the game
            // must be the same afterwards.
            OpenWizard open(kind, SimulateFlag);
            Confirming(2).Run([&] { open.GoToDirectories(); });
            open.installDir().SetValue(c.installText);
            open.docsDir().SetValue(c.docsText);
            const auto before = machine.GameSnapshot();

            DialogScript script;
            // The error box only needs closing, so an answer of 0 in the table becomes OK here.
            script.Answer(c.answer ? c.answer : wxID_OK);
            script.Run([&] { open.Next(); });

            ASSERT_EQ(script.Shown().size(), 1u);
            const ShownDialog& shown = script.Shown()[0];
            if (c.answer) {
                EXPECT_EQ(shown.caption, TextsOf(kind).confirmCaption);
                EXPECT_EQ(shown.text, TextsOf(kind).confirmText);
                EXPECT_EQ(shown.style & ButtonBits, wxYES_NO);
            } else {
                EXPECT_EQ(shown.caption, "Form Incomplete");
                EXPECT_EQ(shown.text, TextsOf(kind).incomplete);
                EXPECT_EQ(shown.style & wxICON_MASK, wxICON_ERROR);
            }
            EXPECT_EQ(open.current(), c.movesOn ? open.logPage() : open.directoriesPage());
            // The run's opening text must be in the log exactly when the wizard moved on, so a
            // refused Next must not have started anything.
            EXPECT_EQ(open.LogSource().find(TextsOf(kind).runStart) != std::string::npos,
                      c.movesOn);
            EXPECT_EQ(machine.GameSnapshot(), before);

            // Back is tried only where the wizard stayed. It must ask nothing even with empty
            // fields, unlike Next.
            if (!c.movesOn) {
                RunExpectingNoDialog([&] { open.Back(); });
                EXPECT_EQ(open.current(), open.page(open.pageCount() - 3));
            }
        }
    }
}

}  // namespace
