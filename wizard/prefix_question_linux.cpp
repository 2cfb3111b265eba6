// The choice between the player's Wine prefixes, which only the Linux program can have.
#include <wx/choicdlg.h>

#include "game_prefixes.h"
#include "prefix_choice.h"
#include "text.h"

// Lets the player pick one of several prefixes in a modal single-choice dialog and answers with
// its index. Rows are added in the vector's order, so row 2 stands for holding[2]; the first row
// starts selected, so OK pressed at once gives 0, and any ending but OK gives nullopt.
std::optional<std::size_t> AskForPrefix(const std::vector<wine::PrefixCandidate>& holding) {
    wxArrayString entries;
    for (const wine::PrefixCandidate& prefix : holding)
        entries.Add(WxFromUtf8(PrefixLabel(prefix)));
    wxSingleChoiceDialog dialog(nullptr,
                                wxT("The Sims 4 is installed in more than one Wine prefix. "
                                    "Which one should KWOB go into?"),
                                wxT("Which Wine Prefix?"), entries);
    dialog.SetSelection(0);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return static_cast<std::size_t>(dialog.GetSelection());
}
