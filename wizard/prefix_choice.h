// The wizard's and the unattended run's part in choosing the game's Wine prefix: the
// question when several prefixes hold the game, and the switch when the player picks a
// game folder in another prefix.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include <wx/string.h>

#include "directory_steps.h"
#include "wine/prefix_candidates.h"

class wxTextCtrl;

// The folders the player named on the command line, installation directory first. Never
// throws beyond std::bad_alloc.
std::vector<std::filesystem::path> NamedFolders(const GivenDirectories& given);

// Uses the game's prefix for the wizard's run (ChooseGamePrefix); when several hold the game,
// asks the player which, the first preselected. Returns false when the player cancelled the
// question. Throws std::bad_alloc only.
bool ChoosePrefixForWizard(const GivenDirectories& given);

// Asks the player which of `holding` (two or more prefixes) to use, in the "Which Wine
// Prefix?" choice dialog; returns its index, or nullopt when cancelled. Throws std::bad_alloc
// only.
std::optional<std::size_t> AskForPrefix(const std::vector<wine::PrefixCandidate>& holding);

// After the Browse of the installation directory, whose field held `before`: when the player
// picked a folder in another prefix than the one in use, uses that prefix and, unless the
// player gave (`docsGiven`), typed or picked the documents directory, fills `docsField` from
// it as FillFoundDirectory does. Shows engine errors as the other steps do.
void FollowPrefixOfInstallDir(const wxString& before, const wxTextCtrl& installField,
                              bool docsGiven, wxTextCtrl& docsField,
                              const MessageBoxText& docsNotFound);

// After the Browse of the documents directory, whose field held `before`: a folder the player
// picked counts as typed, so that no prefix switch refills it. Never throws.
void MarkPickedDocuments(const wxString& before, wxTextCtrl& docsField);
