// The install wizard's own behaviour: its window, the Direct3D 11 question, the page chain,
// and the runs it starts with their flags word.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/html/htmlwin.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "dialog_script.h"
#include "dialog_texts.h"
#include "exposed_wizards.h"
#include "game_machine.h"
#include "log_capture.h"
#include "program_exit.h"
#include "temp_dir.h"
#include "test_text.h"
#include "toolkit/wx_text.h"
#include "wizard_driver.h"
#include "wizard_harness.h"

namespace fs = std::filesystem;
using Found = GameMachine::Found;

namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // Moves on one character after a match, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Replaces the program's ending for one test and counts the calls.
class EndingWatch {
public:
    EndingWatch() {
        // The callback holds this object's address, so the destructor has to take it out before
        // the object is gone.
        SetProgramEnding([this] { ++m_calls; });
    }
    ~EndingWatch() { SetProgramEnding(nullptr); }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};

TEST(InstallWizard, ShowsItsTitleAndVersionedWelcome) {
    GameMachine machine;
    TestInstallWizard wizard(0);
    EXPECT_EQ(Utf8FromWx(wizard.GetTitle()), "KWOB Install Wizard");
    EXPECT_EQ(Utf8FromWx(wizard.m_titleText->GetLabel()),
              "Welcome to the KWOB Installation Wizard v0.2");
    // The mask leaves three style bits, so this also fails when the window can be resized.
    EXPECT_EQ(wizard.GetWindowStyleFlag() & (wxRESIZE_BORDER | wxCLOSE_BOX | wxCAPTION),
              wxCLOSE_BOX | wxCAPTION);
    EXPECT_TRUE(wizard.m_installDirCtrl->IsEmpty());
    EXPECT_TRUE(wizard.m_docsDirCtrl->IsEmpty());
    EXPECT_TRUE(wizard.m_modifyConfigCheck->IsChecked());
    EXPECT_EQ(wizard.m_pages[0]->GetMinSize(), wxSize(760, 505));
    // The size set on the first page is not repeated on the others.
    for (std::size_t i = 1; i < wizard.m_pages.size(); ++i) {
        EXPECT_EQ(wizard.m_pages[i]->GetMinSize(), wxDefaultSize);
    }
}

struct D3D11Case {
    const char* name;
    bool supported;
    int answer;  // 0: not asked
    bool programEnds;
};

TEST(InstallWizard, WithoutDirect3D11AsksAndNoEndsTheProgramBeforeDetecting) {
    const D3D11Case cases[] = {
        {"supported", true, 0, false},
        {"unsupported, Yes", false, wxID_YES, false},
        {"unsupported, No", false, wxID_NO, true},
    };
    for (const D3D11Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameMachine machine(Found::Both);
        // Set before the wizard is opened, so the answer is in place whenever the wizard asks for
        // it.
        machine.platform().d3d11 = c.supported;
        EndingWatch ending;
        OpenWizard open(WizardKind::Install, 0);
        DialogScript script;
        if (c.answer) script.Answer(c.answer);
        script.Run([&] { open.GoToDirectories(); });

        if (c.answer) {
            ASSERT_EQ(script.Captions(), std::vector<std::string>{"D3D11 Unsupported"});
            EXPECT_EQ(script.Shown()[0].text, texts::D3D11);
            EXPECT_EQ(script.Shown()[0].style & (wxYES_NO | wxOK | wxCANCEL), wxYES_NO);
        }
        // The watch only counts, so control comes back here even when the program would have
        // ended.
        EXPECT_EQ(ending.calls(), c.programEnds ? 1 : 0);
        // The machine offers both folders, so an empty field means that detection never filled it.
        // For "unsupported, No" both sides are true; for the other two cases both are false.
        EXPECT_EQ(open.installDir().IsEmpty(), c.programEnds) << "detection ran";
        EXPECT_EQ(open.docsDir().IsEmpty(), c.programEnds) << "detection ran";
    }
}

TEST(InstallWizard, PageChainRunsWelcomeDisclaimerDirectoriesLog) {
    GameMachine machine(Found::Both);
    OpenWizard open(WizardKind::Install, SimulateFlag);
    ASSERT_EQ(open.pageCount(), 4u);
    EXPECT_EQ(open.page(0)->GetPrev(), nullptr);
    EXPECT_EQ(open.page(3)->GetNext(), nullptr);

    struct Step {
        const char* button;
        std::size_t to;
        int answer;  // to the one dialog it shows; 0: none
    };
    // The walk is 0, 1, 0, 1, 2, 1, 2, 3, 2: it crosses each pair of neighbouring pages in both
    // directions. Only the step from 2 to 3 starts a run and so needs an answer.
    const Step steps[] = {
        {"Next", 1, 0}, {"Back", 0, 0}, {"Next", 1, 0},        {"Next", 2, 0},
        {"Back", 1, 0}, {"Next", 2, 0}, {"Next", 3, wxID_YES}, {"Back", 2, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.button) + " to page " + std::to_string(step.to));
        DialogScript script;
        if (step.answer) script.Answer(step.answer);
        script.Run([&] {
            if (std::string(step.button) == "Next") {
                open.Next();
            } else {
                open.Back();
            }
        });
        EXPECT_EQ(open.current(), open.page(step.to));
    }
    // Read on page 2 just after coming back from page 3, so a label left over from the last page
    // would show.
    EXPECT_EQ(WizardButtonLabel(open.wizard(), wxID_FORWARD), "&Next >");
    DialogScript().Answer(wxID_YES).Run([&] { open.Next(); });
    EXPECT_EQ(WizardButtonLabel(open.wizard(), wxID_FORWARD), "&Finish");
    // On the last page the same button finishes: it asks nothing and closes the wizard with
    // wxID_OK.
    RunExpectingNoDialog([&] { open.Next(); });
    EXPECT_FALSE(open.wizard().IsShown());
    EXPECT_EQ(open.wizard().GetReturnCode(), wxID_OK);
}

TEST(InstallWizard, CancelOnAnyPageEndsWithoutAsking) {
    for (std::size_t page = 0; page < 4; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // Cancel closes the wizard, so each page needs a new one, walked forward from the start.
        GameMachine machine(Found::Both);
        OpenWizard open(WizardKind::Install, SimulateFlag);
        DialogScript script;
        // Page 3 lies behind the question that page 2's Next raises.
        if (page == 3) script.Answer(wxID_YES);
        script.Run([&] {
            while (open.current() != open.page(page)) open.Next();
        });
        RunExpectingNoDialog([&] { open.Cancel(); });
        EXPECT_FALSE(open.wizard().IsShown());
        EXPECT_EQ(open.wizard().GetReturnCode(), wxID_CANCEL);
    }
}

// The passed word is the command line's with ModifyConfigFlag added when the box is checked:
// SimulateFlag with a checked box gives SimulateFlag | ModifyConfigFlag.
struct FlagsCase {
    InstallFlags commandLine;
    bool modifyConfig;
    InstallFlags passed;
};

// Runs one installation on `machine` through the wizard and returns the log page's source.
std::string InstallThroughWizard(InstallFlags flags, bool modifyConfig) {
    TestInstallWizard wizard(flags);
    StartWizard(wizard, wizard.FirstPage());
    // These two presses run outside a DialogScript, so the machine must give no cause for a
    // question on the way, such as missing Direct3D 11.
    PressWizardButton(wizard, wxID_FORWARD);
    PressWizardButton(wizard, wxID_FORWARD);
    // The box starts out checked, so it is set in both cases, and before the third press, which
    // starts the run.
    wizard.m_modifyConfigCheck->SetValue(modifyConfig);
    DialogScript().Answer(wxID_YES).Run([&] { PressWizardButton(wizard, wxID_FORWARD); });
    return PageSourceOf(*wizard.m_logWindow);
}

TEST(InstallWizard, PassesTheCommandLineFlagsPlusTheConfigurationBit) {
    const FlagsCase cases[] = {
        {0, false, 0},
        {SimulateFlag, false, SimulateFlag},
        {0, true, ModifyConfigFlag},
        {SimulateFlag, true, SimulateFlag | ModifyConfigFlag},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE("flags word " + std::to_string(c.passed));
        GameMachine machine(Found::Both);
        const auto before = machine.GameSnapshot();
        const std::string log = InstallThroughWizard(c.commandLine, c.modifyConfig);

        EXPECT_TRUE(
            Contains(log, InfoLine("Installation complete. Looks like everything worked ok.")));
        EXPECT_EQ(Contains(log, NoticeLine("Simulate: This is the end of the simulated "
                                           "installation. Absolutely nothing was changed.")),
                  IsSimulated(c.passed));
        // Needs both bits: without SimulateFlag the file is really changed, and without
        // ModifyConfigFlag that step is left out.
        EXPECT_EQ(Contains(log, "Simulate: Modify Sims 4 configuration file"),
                  c.passed == (SimulateFlag | ModifyConfigFlag));
        // Compares the whole word, not one bit: only a real run with the box checked turns 1 into
        // 0, and the other three cases keep the file's text.
        EXPECT_EQ(ReadFile(machine.optionsFile()), c.passed == ModifyConfigFlag
                                                       ? "[options]\nforcedx9 = 0\n"
                                                       : "[options]\nforcedx9 = 1\n");
        // Also holds for flags word 0, where the copied files alone make the snapshots differ.
        EXPECT_EQ(machine.GameSnapshot() == before, IsSimulated(c.passed));
        EXPECT_EQ(fs::exists(machine.installDir() / "Game" / "Bin" / "d3d11.dll"),
                  !IsSimulated(c.passed));
    }
}

TEST(InstallWizard, InstallingTwiceLeavesTwoLogsOneAfterTheOther) {
    GameMachine machine(Found::Both);
    OpenWizard open(WizardKind::Install, SimulateFlag);
    open.GoToDirectories();
    DialogScript().Answer(wxID_YES).Run([&] { open.Next(); });
    const std::string first = open.LogSource();
    open.Back();
    DialogScript().Answer(wxID_YES).Run([&] { open.Next(); });
    const std::string both = open.LogSource();

    const std::string end = "</body></html>\n";
    ASSERT_EQ(both.compare(0, first.size(), first), 0) << "the first log stays as it was";
    EXPECT_EQ(Count(both, "<html><body>\n"), 2u);
    EXPECT_EQ(Count(both, InfoLine("Mod installed successfully.")), 2u);
    // rfind takes the closing tags that end the first log; the second must open directly behind
    // them. The 13 below is the length of the opening tags with their newline.
    const std::size_t firstEnd = first.rfind(end);
    ASSERT_NE(firstEnd, std::string::npos);
    EXPECT_EQ(both.compare(firstEnd + end.size(), 13, "<html><body>\n"), 0);
}

TEST(InstallWizard, AfterARunTheLogShowsItsEnd) {
    GameMachine machine(Found::Both);
    OpenWizard open(WizardKind::Install, SimulateFlag);
    open.GoToDirectories();
    DialogScript().Answer(wxID_YES).Run([&] { open.Next(); });
    int column = 0, line = 0;
    // The position counts scroll units from the top, so 0 would mean that the log still shows its
    // beginning.
    open.logWindow().GetViewStart(&column, &line);
    EXPECT_GT(line, 0) << "the outcome at the end of a long log is in view";
}

}  // namespace
