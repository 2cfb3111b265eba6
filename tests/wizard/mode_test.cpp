// How the program decides what to run: its command line and the mode dialog.
#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/msgdlg.h>

#include "dialog_script.h"
#include "kwob_installer.h"

namespace {

struct CommandLineCase {
    const char* arguments;
    int mode;
    InstallFlags flags;
};

TEST(CommandLine, GivesTheModeAndTheSimulateBit) {
    // Mode names are matched by case: "Install" gives NoMode just as the unknown "repair" does. A
    // mode that is not recognised leaves the simulate bit alone, so "--mode repair -s" still gives
    // SimulateFlag.
    const CommandLineCase cases[] = {
        {"", NoMode, 0},
        {"--mode install", InstallMode, 0},
        {"-m uninstall", UninstallMode, 0},
        {"--mode=uninstall --simulate", UninstallMode, SimulateFlag},
        {"-s", NoMode, SimulateFlag},
        {"--mode Install", NoMode, 0},
        {"--mode repair -s", NoMode, SimulateFlag},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        wxCmdLineParser parser(wxString(c.arguments));
        DeclareCommandLine(parser);
        // Parse returns 0 when the syntax is right, and false keeps it from showing the usage
        // text. The rows with a wrong mode name must parse too, because ModeFromCommandLine is
        // what turns them into NoMode.
        ASSERT_EQ(parser.Parse(false), 0);
        EXPECT_EQ(ModeFromCommandLine(parser), c.mode);
        EXPECT_EQ(FlagsFromCommandLine(parser), c.flags);
    }
}

struct ModeDialogCase {
    int answer;
    int mode;
};

TEST(ModeDialog, AsksWhatsUpAndMapsTheAnswerToAMode) {
    const ModeDialogCase cases[] = {
        {wxID_YES, InstallMode},
        {wxID_NO, UninstallMode},
        {wxID_CANCEL, NoMode},
    };
    for (const ModeDialogCase& c : cases) {
        SCOPED_TRACE(c.answer);
        DialogScript script;
        script.Answer(c.answer);
        int mode = -1;
        script.Run([&] { mode = AskForMode(); });
        EXPECT_EQ(mode, c.mode);
        // This must stop the case on a wrong count, since the next line reads the first entry.
        ASSERT_EQ(script.Shown().size(), 1u);
        const ShownDialog& shown = script.Shown()[0];
        EXPECT_EQ(shown.caption, "What's Up?");
        EXPECT_EQ(shown.text, "Welcome to the KWOB installation tool. What are we doing today?");
        // The mask drops the icon and other bits but keeps wxOK, so a box that also had that bit
        // would fail.
        EXPECT_EQ(shown.style & (wxYES_NO | wxCANCEL | wxOK | wxCENTRE),
                  wxYES_NO | wxCANCEL | wxCENTRE);
        EXPECT_EQ(shown.yesLabel, "Install");
        EXPECT_EQ(shown.noLabel, "Uninstall");
        EXPECT_EQ(shown.cancelLabel, "Cancel");
    }
}

}  // namespace
