// The choice between the player's Wine prefixes, which only the Linux program can have.
#include <algorithm>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "prefix_choice.h"
#include "program_icon.h"

namespace {

// The rows that the list shows at most; a longer list scrolls.
constexpr int MostVisibleRows = 8;

// A list as tall as its rows, up to MostVisibleRows, by GTK's own measure of them. The
// toolkit's estimate allows fewer pixels a row than GTK's theme draws: three rows got two and
// a half rows' room, and GTK squeezed the vertical scroll bar that this needed below the
// scroll bar's least height, which it reports as a Gtk-CRITICAL on standard error. GTK knows
// the rows' height only once the list is realized, on its first showing; until then the list
// asks for more than any theme's row needs, so that it never needs a scroll bar that small.
class RowsFittingList : public wxListBox {
public:
    RowsFittingList(wxWindow* parent, const wxArrayString& entries)
        : wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries, wxLB_SINGLE) {
        FitRows();
    }

    // Sizes the list again by the rows' height that GTK now knows. Never throws.
    void FitRows() {
        // The base class sized the list while it was built, before this class's measure
        // existed, and keeps that size as the best one.
        InvalidateBestSize();
        SetInitialSize();
    }

protected:
    wxSize DoGetBestSize() const override {
        wxSize best = wxListBox::DoGetBestSize();
        const int count = static_cast<int>(GetCount());
        if (count == 0) return best;
        // The tree view inside the list asks for the height of all its rows: 0 before it is
        // realized.
        const int allRows = GTKGetPreferredSize(reinterpret_cast<GtkWidget*>(m_treeview)).y;
        const int rowHeight = allRows > 0 ? (allRows + count - 1) / count : 2 * GetCharHeight();
        best.y = rowHeight * std::min(count, MostVisibleRows) + GetWindowBorderSize().y;
        return best;
    }
};

// The question, laid out as the toolkit's single-choice dialog: the text, the list, and OK
// and Cancel under a line. A double click on a row chooses it.
class PrefixQuestion : public wxDialog {
public:
    explicit PrefixQuestion(const PrefixQuestionText& text)
        : wxDialog(nullptr, wxID_ANY, wxT("Which Wine Prefix?"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
        auto* layout = new wxBoxSizer(wxVERTICAL);
        layout->Add(CreateTextSizer(text.message), wxSizerFlags().Expand().TripleBorder());
        m_list = new RowsFittingList(this, text.rows);
        m_list->SetSelection(static_cast<int>(text.preselected));
        layout->Add(m_list, wxSizerFlags(1).Expand().TripleBorder(wxLEFT | wxRIGHT));
        layout->Add(CreateSeparatedButtonSizer(wxOK | wxCANCEL),
                    wxSizerFlags().Expand().DoubleBorder());
        SetSizerAndFit(layout);
        SetIcons(ProgramIcons());
        Centre();
        m_list->SetFocus();
        Bind(wxEVT_SHOW, &PrefixQuestion::OnShow, this);
        m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    }

    // The row chosen, or wxNOT_FOUND.
    int Selection() const { return m_list->GetSelection(); }

private:
    // Shown, the list is realized: the dialog takes the size that fits its rows.
    void OnShow(wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        m_list->FitRows();
        GetSizer()->SetSizeHints(this);
        Centre();
    }

    RowsFittingList* m_list;
};

}  // namespace

std::optional<std::size_t> AskForPrefix(const PrefixQuestionText& text) {
    PrefixQuestion question(text);
    if (question.ShowModal() != wxID_OK || question.Selection() == wxNOT_FOUND) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(question.Selection());
}
