// What the prefix question shows before an installation and before an uninstallation: its
// text, its rows and the row it preselects.
#include <gtest/gtest.h>

#include "prefix_choice.h"

namespace {

// The order matters: the uninstallation cases match their presence and marks to these entries by
// position, and the question before an installation preselects index 0, the Steam prefix here.
const std::vector<wine::PrefixCandidate> Holding = {
    {wine::Launcher::Steam, "/home/anna/.local/share/Steam/steamapps/compatdata/1222670/pfx"},
    {wine::Launcher::Lutris, "/home/anna/Games/ea-app"},
    {wine::Launcher::Bottles, "/home/anna/.local/share/bottles/bottles/Sims"},
};

std::vector<std::string> Rows(const PrefixQuestionText& question) {
    std::vector<std::string> rows;
    for (const wxString& row : question.rows) rows.push_back(row.utf8_string());
    return rows;
}

TEST(PrefixQuestion, BeforeAnInstallationAsksWhereKwobGoesTheFirstPreselected) {
    const PrefixQuestionText question = InstallPrefixQuestion(Holding);
    EXPECT_EQ(question.message.utf8_string(),
              "The Sims 4 is installed in more than one Wine prefix. Which one should KWOB go "
              "into?");
    EXPECT_EQ(Rows(question),
              (std::vector<std::string>{
                  "Steam \u2014 /home/anna/.local/share/Steam/steamapps/compatdata/1222670/pfx",
                  "Lutris \u2014 /home/anna/Games/ea-app",
                  "Bottles \u2014 /home/anna/.local/share/bottles/bottles/Sims"}));
    EXPECT_EQ(question.preselected, 0u);
}

TEST(PrefixQuestion, BeforeAnUninstallationShowsWhereKwobIsAndPreselectsIt) {
    using P = ModPresence;
    const char* const Asks =
        "The Sims 4 is installed in more than one Wine prefix. Which one should KWOB be removed "
        "from?";
    // Each case gives one presence and one mark per entry of Holding. The expected row is the
    // first Whole one, else the first Partly one, else row 0: {Partly, None, Whole} expects 2,
    // although row 0 holds a part of the mod.
    const struct {
        const char* name;
        std::vector<ModPresence> presence;
        std::size_t preselected;
        std::vector<const char*> marks;
        bool saysNone;
    } cases[] = {
        {"in the second", {P::None, P::Whole, P::None}, 1, {"", " (KWOB installed)", ""}, false},
        {"whole before partly",
         {P::Partly, P::None, P::Whole},
         2,
         {" (KWOB partly installed)", "", " (KWOB installed)"},
         false},
        {"partly only",
         {P::None, P::None, P::Partly},
         2,
         {"", "", " (KWOB partly installed)"},
         false},
        {"the first of two",
         {P::Whole, P::Whole, P::None},
         0,
         {" (KWOB installed)", " (KWOB installed)", ""},
         false},
        {"nowhere", {P::None, P::None, P::None}, 0, {"", "", ""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrefixQuestionText question = UninstallPrefixQuestion(Holding, c.presence);
        EXPECT_EQ(question.message.utf8_string(),
                  std::string(Asks) + (c.saysNone ? "\n\nKWOB is installed in none of them." : ""));
        EXPECT_EQ(question.preselected, c.preselected);
        // The rows of the question before an installation serve as the unmarked labels, since the
        // test above pins their exact text. What is checked here is the mark after each label: "in
        // the second" expects the Lutris row to end in " (KWOB installed)" and the other two to
        // equal their labels.
        const std::vector<std::string> labels = Rows(InstallPrefixQuestion(Holding));
        std::vector<std::string> expected;
        // marks is indexed without a bounds check, so a candidate added to Holding needs a mark in
        // every case.
        for (std::size_t i = 0; i < labels.size(); ++i) expected.push_back(labels[i] + c.marks[i]);
        EXPECT_EQ(Rows(question), expected);
    }
}

}  // namespace
