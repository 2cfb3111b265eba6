// The wizards as laid out on screen: the page area's size and that every control gets the room
// it needs on every page, so no text is cut off.
#include <algorithm>

#include <gtest/gtest.h>
#include <wx/wizard.h>

#include "dialog_script.h"
#include "game_machine.h"
#include "wx_text.h"
#include "wizard_harness.h"

namespace {

const WizardKind Kinds[] = {WizardKind::Install, WizardKind::Uninstall};
constexpr int ToolkitMinimumPageSide = 270;

TEST(WizardLayout, PageAreaFitsTheDirectoriesPageAndIsAtLeast760By205) {
    for (WizardKind kind : Kinds) {
        SCOPED_TRACE(NameOf(kind) + " wizard");
        GameMachine machine;
        OpenWizard open(kind, 0);
        const wxSize best = open.directoriesPage()->GetBestSize();
        const wxSize area = open.wizard().GetPageSize();
        // The toolkit never makes the page area smaller than 270 by 270 pixels, which shows
        // where the directories page needs less height (Windows' smaller font).
        EXPECT_EQ(area.x, std::max({best.x, 760, ToolkitMinimumPageSide}));
        EXPECT_EQ(area.y, std::max({best.y, 205, ToolkitMinimumPageSide}));
    }
}

// Fails for each child of `page` that is narrower or lower than it needs, or reaches past the
// page's edges.
void ExpectNothingClipped(wxWindow& page) {
    const wxRect inside(wxPoint(0, 0), page.GetClientSize());
    for (wxWindow* child : page.GetChildren()) {
        SCOPED_TRACE(Utf8FromWx(child->GetClassInfo()->GetClassName()) + " \"" +
                     Utf8FromWx(child->GetLabel()).substr(0, 40) + "\"");
        const wxSize best = child->GetBestSize();
        EXPECT_GE(child->GetSize().x, best.x);
        EXPECT_GE(child->GetSize().y, best.y);
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << "child at " << child->GetRect().x << "," << child->GetRect().y << " size "
            << child->GetSize().x << "x" << child->GetSize().y << " in " << inside.width << "x"
            << inside.height;
    }
}

TEST(WizardLayout, EveryPageGivesEveryControlTheRoomItNeeds) {
    for (WizardKind kind : Kinds) {
        GameMachine machine(GameMachine::Found::Both);
        OpenWizard open(kind, SimulateFlag);
        for (std::size_t index = 0; index < open.pageCount(); ++index) {
            SCOPED_TRACE(NameOf(kind) + " wizard, page " + std::to_string(index));
            DialogScript script;
            if (index == open.pageCount() - 1) script.Answer(wxID_YES);
            if (index > 0) script.Run([&] { open.Next(); });
            ASSERT_EQ(open.current(), open.page(index));
            ExpectNothingClipped(*open.page(index));
        }
    }
}

}  // namespace
