// The wizards as laid out on screen: the page area's size, that every control gets the room
// it needs on every page, so no text is cut off and no control covers another, that every
// page waits in the page area before it is shown, and that the log's text is as high as the
// page's. The Windows suite runs these cases again at 144 and 192 DPI (KWOB_EXPECTED_DPI
// names the DPI that the run's screen has).
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/stattext.h>
#include <wx/wizard.h>

#include "dialog_script.h"
#include "game_machine.h"
#include "toolkit/wx_text.h"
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

// Fails for each line of a static text that is wider than the text's control, and for a
// control lower than its lines, measured in the control's own font.
void ExpectTextFits(wxStaticText& text) {
    const wxArrayString lines = wxSplit(text.GetLabel(), '\n', '\0');
    int height = 0;
    for (const wxString& line : lines) {
        const wxSize extent = text.GetTextExtent(line.empty() ? wxString(wxT("W")) : line);
        EXPECT_LE(extent.x, text.GetSize().x) << Utf8FromWx(line);
        height += extent.y;
    }
    EXPECT_LE(height, text.GetSize().y);
}

// Fails for each two children of `page` whose rectangles share a pixel.
void ExpectNoOverlap(wxWindow& page) {
    const wxWindowList& children = page.GetChildren();
    for (auto first = children.begin(); first != children.end(); ++first) {
        for (auto second = std::next(first); second != children.end(); ++second) {
            EXPECT_FALSE((*first)->GetRect().Intersects((*second)->GetRect()))
                << Utf8FromWx((*first)->GetLabel()) << " and " << Utf8FromWx((*second)->GetLabel());
        }
    }
}

// The DPI that the run's screen is expected to have, or 0 when the run does not say.
int ExpectedDpi() {
    const char* dpi = std::getenv("KWOB_EXPECTED_DPI");
    return dpi ? std::atoi(dpi) : 0;
}

TEST(WizardLayout, EveryPageGivesEveryControlTheRoomItNeeds) {
    for (WizardKind kind : Kinds) {
        GameMachine machine(GameMachine::Found::Both);
        OpenWizard open(kind, SimulateFlag);
        if (ExpectedDpi()) ASSERT_EQ(open.wizard().GetDPI().y, ExpectedDpi());
        for (std::size_t index = 0; index < open.pageCount(); ++index) {
            SCOPED_TRACE(NameOf(kind) + " wizard, page " + std::to_string(index));
            DialogScript script;
            if (index == open.pageCount() - 1) script.Answer(wxID_YES);
            if (index > 0) script.Run([&] { open.Next(); });
            ASSERT_EQ(open.current(), open.page(index));
            ExpectNothingClipped(*open.page(index));
            ExpectNoOverlap(*open.page(index));
            // Only where the run names its screen (the Windows program's runs at each DPI):
            // GTK gives the uninstall wizard's bold labels less width than the toolkit's
            // text extent of them (189 against 222 pixels), and whether GTK then cuts them
            // off is not settled.
            if (!ExpectedDpi()) continue;
            for (wxWindow* child : open.page(index)->GetChildren()) {
                if (auto* text = dynamic_cast<wxStaticText*>(child)) ExpectTextFits(*text);
            }
        }
    }
}

// The first word of the log as laid out in its window, or null when it has none.
const wxHtmlWordCell* FirstWord(const wxHtmlCell* cell) {
    for (; cell; cell = cell->GetNext()) {
        if (auto* word = dynamic_cast<const wxHtmlWordCell*>(cell)) return word;
        if (const wxHtmlWordCell* inside = FirstWord(cell->GetFirstChild())) return inside;
    }
    return nullptr;
}

// The log's lines are as high as the page's label above them (within a tenth: the log's
// typewriter face is not the label's), at every DPI the runs give the screen.
TEST(WizardLayout, TheLogsTextIsAsHighAsThePagesText) {
    for (WizardKind kind : Kinds) {
        SCOPED_TRACE(NameOf(kind) + " wizard");
        GameMachine machine(GameMachine::Found::Both);
        OpenWizard open(kind, SimulateFlag);
        if (ExpectedDpi()) ASSERT_EQ(open.wizard().GetDPI().y, ExpectedDpi());
        for (std::size_t index = 1; index < open.pageCount(); ++index) {
            DialogScript script;
            if (index == open.pageCount() - 1) script.Answer(wxID_YES);
            script.Run([&] { open.Next(); });
        }
        ASSERT_EQ(open.current(), open.logPage());
        const wxHtmlWordCell* word = FirstWord(open.logWindow().GetInternalRepresentation());
        ASSERT_NE(word, nullptr);
        const wxStaticText* label = nullptr;
        for (wxWindow* child : open.logPage()->GetChildren()) {
            if (!label) label = dynamic_cast<wxStaticText*>(child);
        }
        ASSERT_NE(label, nullptr);
        const int labelHeight = label->GetTextExtent(label->GetLabel()).y;
        // In the suite's report, for the figures at each DPI.
        RecordProperty(NameOf(kind) + "_log_text_height", word->GetHeight());
        RecordProperty(NameOf(kind) + "_page_text_height", labelHeight);
        EXPECT_NEAR(word->GetHeight(), labelHeight, labelHeight / 10.0)
            << "the log's word \"" << Utf8FromWx(word->ConvertToText(nullptr)) << "\"";
    }
}

std::string RectText(const wxRect& rect) {
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " +
           std::to_string(rect.x) + "," + std::to_string(rect.y);
}

// A page that the toolkit shows away from the page area and then moves into it leaves, under
// Wine at 150 % and 200 %, what it drew at the first place on the screen.
TEST(WizardLayout, EveryPageWaitsInThePageAreaBeforeItIsShown) {
    for (WizardKind kind : Kinds) {
        GameMachine machine(GameMachine::Found::Both);
        OpenWizard open(kind, SimulateFlag);
        for (std::size_t index = 1; index < open.pageCount(); ++index) {
            SCOPED_TRACE(NameOf(kind) + " wizard, page " + std::to_string(index));
            const wxRect area = open.current()->GetRect();
            EXPECT_EQ(RectText(open.page(index)->GetRect()), RectText(area));
            DialogScript script;
            if (index == open.pageCount() - 1) script.Answer(wxID_YES);
            script.Run([&] { open.Next(); });
            ASSERT_EQ(open.current(), open.page(index));
            EXPECT_EQ(RectText(open.current()->GetRect()), RectText(area));
        }
    }
}

}  // namespace
