// Both wizards refuse to leave the directories page for a run while the game runs: Retry
// looks again, Cancel stays; simulate mode only tells. The unattended run stops before it
// changes anything, or only warns in simulate mode.
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <sstream>

#include "dialog_script.h"
#include "game_machine.h"
#include "kwob_installer.h"
#include "unattended.h"
#include "wizard_harness.h"

namespace fs = std::filesystem;
using Found = GameMachine::Found;

namespace {

// These are the wizards' texts; the unattended run words the same finding in its own way, and its
// test has its own strings.
const std::string RunningCaption = "The Sims 4 Is Running";
const std::string RetryText = "The Sims 4 is running. Close the game, then press Retry.";
const std::string SimulateText =
    "The Sims 4 is running. Simulate mode changes nothing and goes on; close the game before a "
    "real run.";

// How the game runs on the test's machine.
enum class Game { Closed, Running, ClosedAfterFirstLook };

// The game as the platform lists it: Wine's path of its executable in the prefix.
void StartGame(GameMachine& machine, Game game) {
    if (game == Game::Closed) return;
    platform::RunningProcess process;
    process.programText = "C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe";
    // This replaces the whole list, so the game is the only process found.
    machine.platform().processes = {process};
    // The first look still finds the game and the next one does not, as if the player closed it
    // while the box was open.
    if (game == Game::ClosedAfterFirstLook) machine.platform().processesEndAfter = 1;
}

// The mod's three parts, as an installation leaves them, so that an uninstallation succeeds.
void PutModInPlace(const GameMachine& machine) {
    // The DLL goes beside the game's program, the mod's folder under Mods, and KWOB directly into
    // the documents folder.
    WriteFile(machine.installDir() / "Game" / "Bin" / "d3d11.dll", "mod");
    WriteFile(machine.docsDir() / "Mods" / "KWOB Mod" / "kwob.package", "mod");
    WriteFile(machine.docsDir() / "KWOB" / "Settings.ini", "[settings]\n");
}

// The running game's boxes come first, and at most one more dialog follows, the confirmation. So
// the number of answers is runningBoxes, plus one if the wizard gets that far. Each box takes one
// look, and a look that finds the game closed shows none: closing it after the first look gives
// one box and two looks.
struct WizardCase {
    const char* name;
    InstallFlags flags;
    Game game;
    std::vector<int> answers;  // to the dialogs after Next, in order
    int runningBoxes;          // how many of them are the running game's box
    int looks;                 // how often the process list is asked
    bool movesOn;              // to the log page, where the run starts
};

TEST(RunningGameWizard, NextWaitsForTheGameToCloseUnlessSimulating) {
    // wxID_OK stands for Retry in a real run, because that button is the OK button with another
    // label. In simulate mode it is a plain OK that goes on to the confirmation. Answering No
    // there stays on the page, just as Cancel does.
    const WizardCase cases[] = {
        {"game closed", 0, Game::Closed, {wxID_YES}, 0, 1, true},
        {"game runs, Cancel", 0, Game::Running, {wxID_CANCEL}, 1, 1, false},
        {"game runs, Retry while it runs, Cancel",
         0,
         Game::Running,
         {wxID_OK, wxID_CANCEL},
         2,
         2,
         false},
        {"game closed, then Retry", 0, Game::ClosedAfterFirstLook, {wxID_OK, wxID_YES}, 1, 2, true},
        {"game closed, then Retry, No",
         0,
         Game::ClosedAfterFirstLook,
         {wxID_OK, wxID_NO},
         1,
         2,
         false},
        {"simulate, game runs", SimulateFlag, Game::Running, {wxID_OK, wxID_YES}, 1, 1, true},
        {"simulate, game closed", SimulateFlag, Game::Closed, {wxID_YES}, 0, 1, true},
    };
    for (WizardKind kind : {WizardKind::Install, WizardKind::Uninstall}) {
        for (const WizardCase& c : cases) {
            SCOPED_TRACE(NameOf(kind) + " wizard, " + c.name);
            GameMachine machine(Found::Both);
            if (kind == WizardKind::Uninstall) PutModInPlace(machine);
            OpenWizard open(kind, c.flags);
            // The game is started only after the directories page is reached, and no dialog may
            // come up on the way there.
            RunExpectingNoDialog([&] { open.GoToDirectories(); });
            StartGame(machine, c.game);
            const auto before = machine.GameSnapshot();

            DialogScript script;
            for (int answer : c.answers) script.Answer(answer);
            script.Run([&] { open.Next(); });

            // Equal counts show that no answer was left over and no further dialog came up. It
            // must hold before the entries are read by index below.
            ASSERT_EQ(script.Shown().size(), c.answers.size());
            for (int i = 0; i < c.runningBoxes; ++i) {
                const ShownDialog& box = script.Shown()[i];
                EXPECT_EQ(box.caption, RunningCaption);
                EXPECT_TRUE(box.hasParent);
                EXPECT_EQ(box.style & wxICON_MASK, wxICON_WARNING);
                if (IsSimulated(c.flags)) {
                    EXPECT_EQ(box.text, SimulateText);
                    EXPECT_EQ(box.style & (wxOK | wxCANCEL | wxYES_NO), wxOK);
                } else {
                    EXPECT_EQ(box.text, RetryText);
                    EXPECT_EQ(box.style & (wxOK | wxCANCEL | wxYES_NO), wxOK | wxCANCEL);
                    EXPECT_EQ(box.okLabel, "Retry");
                    EXPECT_EQ(box.cancelLabel, "Cancel");
                }
            }
            // Answers beyond the running game's boxes belong to the confirmation. With Retry and
            // then Yes, runningBoxes is 1, so entry 1 is checked. With Cancel alone there is one
            // answer and one box, so no confirmation is expected.
            if (c.runningBoxes < static_cast<int>(c.answers.size())) {
                EXPECT_EQ(script.Shown()[c.runningBoxes].caption, TextsOf(kind).confirmCaption);
            }
            // The count is not reset after the earlier pages, so it also shows that they did not
            // ask for the process list.
            EXPECT_EQ(machine.platform().processQueries, c.looks);
            EXPECT_EQ(open.current(), c.movesOn ? open.logPage() : open.directoriesPage());
            // Where the wizard moves on, the run starts and may change files, so only the cases
            // that stay are compared.
            if (!c.movesOn) EXPECT_EQ(machine.GameSnapshot(), before);
        }
    }
}

TEST(RunningGameWizard, TheGameIsNotLookedForBeforeBothFieldsHoldText) {
    GameMachine machine(Found::Both);
    OpenWizard open(WizardKind::Install, 0);
    RunExpectingNoDialog([&] { open.GoToDirectories(); });
    StartGame(machine, Game::Running);
    // The game is running, yet the empty field must be reported first and alone, without a look at
    // the process list.
    open.docsDir().SetValue("");
    DialogScript script;
    script.Answer(wxID_OK);
    script.Run([&] { open.Next(); });
    EXPECT_EQ(script.Captions(), std::vector<std::string>{"Form Incomplete"});
    EXPECT_EQ(machine.platform().processQueries, 0);
}

struct UnattendedCase {
    const char* name;
    int mode;
    InstallFlags flags;
    bool running;
    int status;
    std::string err;
};

TEST(RunningGameUnattended, StopsBeforeAnythingChangesOrOnlyWarnsWhenSimulating) {
    const std::string refused =
        "error: The Sims 4 is running; close it and run the installer again.\n";
    const std::string warned =
        "warning: The Sims 4 is running; simulate mode changes nothing, so the run goes on. "
        "Close the game before a real run.\n";
    // Simulating turns the refusal into a warning on the error stream, and the run still counts as
    // completed. With the game closed that stream stays empty.
    const UnattendedCase cases[] = {
        {"install", InstallMode, ModifyConfigFlag, true, RunFailed, refused},
        {"uninstall", UninstallMode, 0, true, RunFailed, refused},
        {"simulated install", InstallMode, SimulateFlag, true, RunCompleted, warned},
        {"simulated uninstall", UninstallMode, SimulateFlag, true, RunCompleted, warned},
        {"install, game closed", InstallMode, ModifyConfigFlag, false, RunCompleted, ""},
    };
    for (const UnattendedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameMachine machine(Found::Both);
        StartGame(machine, c.running ? Game::Running : Game::Closed);
        const fs::path logFile = machine.root() / "log.html";
        // The log file has content beforehand, so a run that opened or emptied it before refusing
        // would be noticed.
        WriteFile(logFile, "an earlier log");
        const auto before = machine.GameSnapshot();
        std::ostringstream out, err;
        const int status = RunUnattended({c.mode, c.flags, {}, logFile}, out, err);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(err.str(), c.err);
        if (c.status == RunFailed) {
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(machine.GameSnapshot(), before);
            EXPECT_EQ(ReadFile(logFile), "an earlier log");
        } else if (IsSimulated(c.flags)) {
            // The same run with the game closed says the same: the check logs nothing.
            machine.platform().processes.clear();
            std::ostringstream closedOut, closedErr;
            RunUnattended({c.mode, c.flags, {}, logFile}, closedOut, closedErr);
            // Only the normal output is compared, because the warning on the error stream appears
            // in the first run alone.
            EXPECT_EQ(out.str(), closedOut.str());
            EXPECT_EQ(machine.GameSnapshot(), before);
        }
    }
}

}  // namespace
