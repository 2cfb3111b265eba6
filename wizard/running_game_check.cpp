/*
 * Decides whether a run may begin while the game might be open. The wizard's function repeats a
 * message box until the game is gone or the player gives up; the unattended one looks once and
 * writes its verdict to a stream. In both, simulate mode turns the refusal into a warning.
 */
#include "running_game_check.h"

#include <ostream>

#include <wx/msgdlg.h>

#include "game/running_game.h"
#include "platform/platform.h"

const wxString GameRunningCaption = wxT("The Sims 4 Is Running");
const wxString GameRunningRetryText =
    wxT("The Sims 4 is running. Close the game, then press Retry.");
const wxString GameRunningSimulateText =
    wxT("The Sims 4 is running. Simulate mode changes nothing and goes on; close the game "
        "before a real run.");

namespace {

// Shows the box about the running game; returns the button's id (wxID_OK for Retry).
int ShowGameRunning(wxWindow& parent, bool simulate) {
    const long buttons = simulate ? wxOK : wxOK | wxCANCEL;
    wxMessageDialog box(&parent, simulate ? GameRunningSimulateText : GameRunningRetryText,
                        GameRunningCaption, buttons | wxICON_WARNING);
    if (!simulate) box.SetOKCancelLabels(wxT("Retry"), wxT("Cancel"));
    return box.ShowModal();
}

}  // namespace

bool GameClosedForRun(wxWindow& parent, const std::filesystem::path& installDir,
                      InstallFlags flags) {
    const bool simulate = IsSimulated(flags);
    // Simulating, the box appears once and the answer is true however it was closed. Otherwise
    // Cancel returns `simulate`, which is false here, and Retry evaluates the loop's condition
    // again, so a game still open brings the box back.
    while (IsGameRunning(*platform::Current(), installDir)) {
        if (ShowGameRunning(parent, simulate) != wxID_OK || simulate) return simulate;
    }
    return true;
}

bool GameClosedForUnattendedRun(const std::filesystem::path& installDir, InstallFlags flags,
                                std::ostream& err) {
    if (!IsGameRunning(*platform::Current(), installDir)) return true;
    if (IsSimulated(flags)) {
        err << "warning: The Sims 4 is running; simulate mode changes nothing, so the run goes "
               "on. Close the game before a real run.\n";
        return true;
    }
    err << "error: The Sims 4 is running; close it and run the installer again.\n";
    return false;
}
