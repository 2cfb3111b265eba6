// The check that the game is closed before a run begins: in the wizards when they leave the
// directories page, and in the unattended run before anything is done.
#pragma once

#include <filesystem>
#include <iosfwd>

#include <wx/string.h>

#include "install_types.h"

class wxWindow;

extern const wxString GameRunningCaption;
extern const wxString GameRunningRetryText;
extern const wxString GameRunningSimulateText;

// True when the wizard may go on: the game of `installDir` does not run, or the player
// closed it and pressed Retry in the box owned by `parent` (each Retry looks again). False
// when the player pressed Cancel. With the simulate bit in `flags` a running game is only
// told, in a box with an OK button, and the answer is true: simulate mode changes nothing.
// Throws std::bad_alloc only.
bool GameClosedForRun(wxWindow& parent, const std::filesystem::path& installDir,
                      InstallFlags flags);

// True when an unattended run may go on: the game of `installDir` does not run, or it runs
// and the simulate bit is in `flags` (then a warning goes to `err`). When it runs otherwise,
// says so on `err` and answers false. Throws std::bad_alloc only.
bool GameClosedForUnattendedRun(const std::filesystem::path& installDir, InstallFlags flags,
                                std::ostream& err);
