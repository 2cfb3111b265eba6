// The wizard's and the unattended run's part in choosing the game's Wine prefix: the
// question when several prefixes hold the game, and the switch when the player picks a
// game folder in another prefix.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "directory_steps.h"
#include "game/mod_dll.h"
#include "wine/prefix_candidates.h"

class wxTextCtrl;

// The folders the player named on the command line, installation directory first. Never
// throws beyond std::bad_alloc.
std::vector<std::filesystem::path> NamedFolders(const GivenDirectories& given);

// What the prefix question shows: its text, one row for each prefix, and the row preselected.
struct PrefixQuestionText {
    wxString message;
    wxArrayString rows;
    std::size_t preselected = 0;
};

// The question before an installation into one of `holding`: the first preselected. Throws as
// PrefixLabel.
PrefixQuestionText InstallPrefixQuestion(const std::vector<wine::PrefixCandidate>& holding);

// The question before an uninstallation from one of `holding`, whose mod parts are `presence`
// (one for each): each row says whether KWOB is installed there, wholly or partly, and the
// first that holds it whole is preselected, else the first that holds part of it, else the
// first row; the text says when none holds any. Throws as PrefixLabel.
PrefixQuestionText UninstallPrefixQuestion(const std::vector<wine::PrefixCandidate>& holding,
                                           const std::vector<ModPresence>& presence);

// Uses the game's prefix for the wizard's run (ChooseGamePrefix); when several hold the game,
// asks the player which, with the install question or, with `forUninstall`, the uninstall
// question. Returns false when the player cancelled the question. Throws std::bad_alloc only.
bool ChoosePrefixForWizard(const GivenDirectories& given, bool forUninstall);

// Asks the player which of the question's rows to use, in the "Which Wine Prefix?" choice
// dialog; returns its index, or nullopt when cancelled. Throws std::bad_alloc only.
std::optional<std::size_t> AskForPrefix(const PrefixQuestionText& question);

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
