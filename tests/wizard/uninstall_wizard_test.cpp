// The uninstall wizard's own behaviour: its window, its page chain, and the runs it starts,
// the failing ones included.
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "dialog_script.h"
#include "exposed_wizards.h"
#include "game_machine.h"
#include "log_capture.h"
#include "test_text.h"
#include "toolkit/wx_text.h"
#include "wizard_driver.h"
#include "wizard_harness.h"

namespace fs = std::filesystem;
using Found = GameMachine::Found;

namespace {

// Puts an installed mod on the machine: the DLL, the mod folder in Mods, the documents folder.
void PutInstalledMod(const GameMachine& machine) {
    // These are the three things RemovesTheModAndFinishes looks for after the run. Only their
    // presence is checked there, so the contents can be anything.
    WriteFile(machine.installDir() / "Game" / "Bin" / "d3d11.dll", "dll");
    WriteFile(machine.docsDir() / "Mods" / "KWOB Mod" / "kwob.package", "mod");
    WriteFile(machine.docsDir() / "KWOB" / "Settings.ini", "[settings]\n");
}

// Goes from the directories page to the log page, answering Yes to "Ready to Uninstall?",
// plus `more` message boxes answered OK. Returns the captions shown.
std::vector<std::string> ConfirmUninstall(OpenWizard& open, int more = 0) {
    // The answers must be queued before Next, because the boxes appear while that call is running.
    // The wizard has to be on its directories page already.
    DialogScript script;
    script.Answer(wxID_YES);
    for (int i = 0; i < more; ++i) script.Answer(wxID_OK);
    script.Run([&] { open.Next(); });
    return script.Captions();
}

// Builds the wizard class directly instead of through OpenWizard, to reach its members before any
// page has been shown.
TEST(UninstallWizard, ShowsItsTitleAndStartsEmpty) {
    GameMachine machine;
    TestUninstallWizard wizard(0);
    EXPECT_EQ(Utf8FromWx(wizard.GetTitle()), "Uninstall Wizard");
    EXPECT_EQ(Utf8FromWx(wizard.m_titleText->GetLabel()), "KWOB Uninstallation Wizard");
    // The mask includes wxRESIZE_BORDER but the expected value does not, so the window must have a
    // caption, system menu and close box and must not be resizable.
    EXPECT_EQ(
        wizard.GetWindowStyleFlag() & (wxRESIZE_BORDER | wxCLOSE_BOX | wxCAPTION | wxSYSTEM_MENU),
        wxCLOSE_BOX | wxCAPTION | wxSYSTEM_MENU);
    EXPECT_TRUE(wizard.m_installDirCtrl->IsEmpty());
    EXPECT_TRUE(wizard.m_docsDirCtrl->IsEmpty());
    // Guards the indexing of the first and last page below.
    ASSERT_EQ(wizard.m_pages.size(), 3u);
    EXPECT_EQ(wizard.m_pages[0]->GetPrev(), nullptr);
    EXPECT_EQ(wizard.m_pages[2]->GetNext(), nullptr);
}

TEST(UninstallWizard, RemovesTheModAndFinishes) {
    GameMachine machine(Found::Both);
    PutInstalledMod(machine);
    // The backup is added so that the test can show it survives: uninstalling removes the mod's
    // files but leaves both the options file and its backup.
    WriteFile(machine.optionsFile().string() + ".backup", "[options]\nforcedx9 = 1\n");
    OpenWizard open(WizardKind::Uninstall, 0);
    open.GoToDirectories();
    EXPECT_TRUE(ConfirmUninstall(open) == std::vector<std::string>{"Ready to Uninstall?"});

    EXPECT_EQ(open.current(), open.logPage());
    EXPECT_FALSE(fs::exists(machine.installDir() / "Game" / "Bin" / "d3d11.dll"));
    EXPECT_FALSE(fs::exists(machine.docsDir() / "Mods" / "KWOB Mod"));
    EXPECT_FALSE(fs::exists(machine.docsDir() / "KWOB"));
    EXPECT_TRUE(fs::exists(machine.optionsFile()));
    EXPECT_TRUE(fs::exists(machine.optionsFile().string() + ".backup"));
    const std::string log = open.LogSource();
    // The closing tags must follow the completion line directly, so nothing is logged after it.
    EXPECT_TRUE(Contains(
        log, InfoLine("Uninstallation complete. Thanks for trying KWOB.") + "\n</body></html>\n"));

    EXPECT_EQ(WizardButtonLabel(open.wizard(), wxID_FORWARD), "&Finish");
    // On the last page the forward button finishes the wizard, so the same Next call now closes
    // the window and sets wxID_OK.
    RunExpectingNoDialog([&] { open.Next(); });
    EXPECT_FALSE(open.wizard().IsShown());
    EXPECT_EQ(open.wizard().GetReturnCode(), wxID_OK);
}

// The mod is in place and the question is answered Yes, so only SimulateFlag keeps the files. The
// snapshot is taken after the mod is put there and so covers it.
TEST(UninstallWizard, SimulatedRunChangesNothing) {
    GameMachine machine(Found::Both);
    PutInstalledMod(machine);
    const auto before = machine.GameSnapshot();
    OpenWizard open(WizardKind::Uninstall, SimulateFlag);
    open.GoToDirectories();
    ConfirmUninstall(open);
    EXPECT_EQ(machine.GameSnapshot(), before);
    EXPECT_TRUE(Contains(open.LogSource(),
                         NoticeLine("Simulate: This is the end of the simulated uninstallation. "
                                    "Absolutely nothing was changed.")));
}

struct FailingRunCase {
    const char* name;
    bool installedBefore;  // a first run removes it all, the second fails
};

// Both rows reach the same failure, a file to remove that is not there. In the second, a first run
// succeeds and deletes the files, and Back returns to the directories page to start another.
TEST(UninstallWizard, AFailingRunIsLoggedAndShownAndTheWizardStaysUsable) {
    const FailingRunCase cases[] = {
        {"nothing installed", false},
        {"second uninstallation after a first one", true},
    };
    for (const FailingRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameMachine machine(Found::Both);
        OpenWizard open(WizardKind::Uninstall, 0);
        open.GoToDirectories();
        if (c.installedBefore) {
            PutInstalledMod(machine);
            ConfirmUninstall(open);
            open.Back();
        }
        // The log keeps the text of earlier runs. Cutting off this length leaves only the new run;
        // otherwise the first run's "Uninstallation complete" would fail the last check on the
        // log.
        const std::string before = open.LogSource();
        DialogScript script;
        script.Answer(wxID_YES).Answer(wxID_OK);
        script.Run([&] { open.Next(); });

        // Must be an ASSERT, since the second box is read by index below.
        ASSERT_EQ(script.Captions(),
                  (std::vector<std::string>{"Ready to Uninstall?", "Uninstallation Failed"}));
        const std::string message = "Unable to remove file: file doesn't exist";
        EXPECT_EQ(script.Shown()[1].text, message);
        // The mask drops the button bits and leaves the icon alone to compare.
        EXPECT_EQ(script.Shown()[1].style & wxICON_MASK, wxICON_ERROR);
        const std::string run = open.LogSource().substr(before.size());
        EXPECT_TRUE(
            Contains(run, ErrorLine("Uninstaller failed!: " + message) + "\n</body></html>\n"))
            << run;
        EXPECT_FALSE(Contains(run, "Uninstallation complete"));

        // Back, and the wizard's own buttons, still work.
        RunExpectingNoDialog([&] { open.Back(); });
        EXPECT_EQ(open.current(), open.directoriesPage());
        RunExpectingNoDialog([&] { open.Cancel(); });
        EXPECT_EQ(open.wizard().GetReturnCode(), wxID_CANCEL);
    }
}

// The wizard is not in simulation, so a run started by mistake would alter the snapshot. Answering
// No must also leave the wizard on the directories page.
TEST(UninstallWizard, WelcomeAndBackAskNothingAndNoKeepsTheDisk) {
    GameMachine machine(Found::Both);
    PutInstalledMod(machine);
    const auto before = machine.GameSnapshot();
    OpenWizard open(WizardKind::Uninstall, 0);
    RunExpectingNoDialog([&] { open.Next(); });
    EXPECT_EQ(open.current(), open.directoriesPage());
    RunExpectingNoDialog([&] { open.Back(); });
    EXPECT_EQ(open.current(), open.page(0));
    open.Next();
    DialogScript().Answer(wxID_NO).Run([&] { open.Next(); });
    EXPECT_EQ(open.current(), open.directoriesPage());
    EXPECT_EQ(machine.GameSnapshot(), before);
}

}  // namespace
