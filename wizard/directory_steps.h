// The directories page's steps that both wizards take alike: filling a field from the
// detection, choosing a folder by hand, and the check before the wizard leaves the page.
// None of them lets an engine error leave: each is shown in a message box instead.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include <wx/string.h>

#include <wx/gdicmn.h>

#include "install_types.h"

class wxTextCtrl;
class wxWindow;
class wxWizard;
class wxWizardPage;
class wxWizardPageSimple;

// The directories the command line gives; each is empty when it was not given, and then
// the wizard (or the unattended run) finds it. `prefix` is the Wine prefix to use.
struct GivenDirectories {
    std::optional<std::filesystem::path> installDir;
    std::optional<std::filesystem::path> docsDir;
    std::optional<std::filesystem::path> prefix;
};

// A message box's caption, text and style.
struct MessageBoxText {
    wxString caption;
    wxString text;
    long style;
};

// A finding operation of the engine.
using DirectoryFinder = std::optional<std::filesystem::path> (*)();

// A validity test of the engine.
using DirectoryTest = bool (*)(const std::filesystem::path&);

// Asks `question` in a Yes/No message dialog owned by `parent`; returns the answer's id
// (wxID_YES, wxID_NO). Throws std::bad_alloc only.
int AskYesNo(wxWindow& parent, const wxString& caption, const wxString& question);

// The least room a wizard's page area gets, whatever its directories page needs, in pixels at
// 96 DPI (the wizard's screen scales it).
extern const wxSize MinimumPageSize;

// Sets the page area of `wizard` to the best size of its directories page, raised to at least
// MinimumPageSize, scaled to the wizard's DPI, in each dimension, but no wider than the
// wizard's screen shows whole (a small screen at 200 %); every text on
// `pages` that is wider than that area is broken into lines that fit it first, and the
// height is the directories page's best height with its texts so broken.
void SizePages(wxWizard& wizard, wxWizardPage& directoriesPage,
               const std::vector<wxWizardPageSimple*>& pages);

// Moves and sizes every page of `wizard` but `shown` to the place and size of `shown`, the
// page in the page area: a page shown later then appears where it stays. Never throws.
void PlacePagesLike(wxWizard& wizard, const wxWizardPage& shown);

// Puts the directory `find` returns into `field`, replacing its text; when it finds none,
// shows `notFound` and leaves the field as it was.
void FillFoundDirectory(DirectoryFinder find, wxTextCtrl& field, const MessageBoxText& notFound);

// Puts `given` into `field` when it was given. Throws as WxFromPath.
void ShowGivenDirectory(const std::optional<std::filesystem::path>& given, wxTextCtrl& field);

// FillFoundDirectory, unless the directory was `given`: then the field keeps what it holds.
void FillUnlessGiven(const std::optional<std::filesystem::path>& given, DirectoryFinder find,
                     wxTextCtrl& field, const MessageBoxText& notFound);

// Lets the player pick a folder with a chooser owned by `parent` that shows `prompt`. A folder
// that passes `isValid` goes into `field`; one that fails it only when the player answers Yes
// to the warning `caption`/`warning`. Cancelling changes nothing.
void ChooseDirectory(wxWindow& parent, const wxString& prompt, DirectoryTest isValid,
                     const wxString& caption, const wxString& warning, wxTextCtrl& field);

// True when the wizard may leave the directories page: both fields hold text (blanks count),
// the game is closed (GameClosedForRun, with `flags`) and the player did not answer No to the
// confirmation `caption`/`question`. An empty field shows `incomplete` and asks nothing.
bool ConfirmDirectories(wxWindow& parent, const wxTextCtrl& installDir, const wxTextCtrl& docsDir,
                        const MessageBoxText& incomplete, const wxString& caption,
                        const wxString& question, InstallFlags flags);

// The error captions of the directories page's steps and of the runs.
extern const wxString DetectionFailedCaption;
extern const wxString DirectoryCheckFailedCaption;
