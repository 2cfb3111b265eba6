/*
 * Settles which Wine prefix the wizard works on, at two moments. ChoosePrefixForWizard does it for
 * the whole run and asks only when two or more prefixes hold the game; FollowPrefixOfInstallDir
 * does it again after a Browse of the installation directory. Both hand a newly picked prefix to
 * UseGamePrefix, which has to come before any directory is looked up in it. The documents field's
 * modified flag links the last two functions: MarkPickedDocuments sets it, and
 * FollowPrefixOfInstallDir leaves a field that has it alone.
 */
#include "prefix_choice.h"

#include <algorithm>

#include <wx/textctrl.h>

#include "game_directories.h"
#include "game/prefixes.h"
#include "handler_errors.h"
#include "toolkit/wx_text.h"

namespace fs = std::filesystem;

std::vector<fs::path> NamedFolders(const GivenDirectories& given) {
    std::vector<fs::path> named;
    for (const auto& folder : {given.installDir, given.docsDir}) {
        if (folder) named.push_back(*folder);
    }
    return named;
}

namespace {

// What a row of the uninstall question adds to the prefix's label.
const char* PresenceMark(ModPresence presence) {
    switch (presence) {
        case ModPresence::Whole: return " (KWOB installed)";
        case ModPresence::Partly: return " (KWOB partly installed)";
        default: return "";
    }
}

// The row to preselect: the first that holds the whole mod, else the first that holds part
// of it, else the first.
std::size_t MostInstalled(const std::vector<ModPresence>& presence) {
    // The outer loop runs over the wanted state, not the rows, so a whole installation further
    // down beats a partial one above it: None, Partly, Whole gives row 2, while None, Partly,
    // Partly gives row 1.
    for (const ModPresence wanted : {ModPresence::Whole, ModPresence::Partly}) {
        const auto found = std::find(presence.begin(), presence.end(), wanted);
        if (found != presence.end()) return static_cast<std::size_t>(found - presence.begin());
    }
    return 0;
}

// Keeps the order of `holding`, since UninstallPrefixQuestion pairs the two lists by index.
std::vector<ModPresence> PresenceIn(const std::vector<wine::PrefixCandidate>& holding) {
    std::vector<ModPresence> presence;
    for (const wine::PrefixCandidate& prefix : holding)
        presence.push_back(ModPresenceIn(prefix.root));
    return presence;
}

}  // namespace

PrefixQuestionText InstallPrefixQuestion(const std::vector<wine::PrefixCandidate>& holding) {
    PrefixQuestionText question;
    question.message =
        wxT("The Sims 4 is installed in more than one Wine prefix. "
            "Which one should KWOB go into?");
    for (const wine::PrefixCandidate& prefix : holding)
        question.rows.Add(WxFromUtf8(PrefixLabel(prefix)));
    return question;
}

PrefixQuestionText UninstallPrefixQuestion(const std::vector<wine::PrefixCandidate>& holding,
                                           const std::vector<ModPresence>& presence) {
    PrefixQuestionText question;
    question.message =
        wxT("The Sims 4 is installed in more than one Wine prefix. "
            "Which one should KWOB be removed from?");
    // `presence` needs an entry for each prefix in `holding`; a shorter list would be read past
    // its end.
    for (std::size_t i = 0; i < holding.size(); ++i)
        question.rows.Add(WxFromUtf8(PrefixLabel(holding[i]) + PresenceMark(presence[i])));
    if (std::count(presence.begin(), presence.end(), ModPresence::None) ==
        static_cast<std::ptrdiff_t>(presence.size())) {
        question.message += wxT("\n\nKWOB is installed in none of them.");
    }
    question.preselected = MostInstalled(presence);
    return question;
}

bool ChoosePrefixForWizard(const GivenDirectories& given, bool forUninstall) {
    const std::vector<wine::PrefixCandidate> holding =
        ChooseGamePrefix(given.prefix, NamedFolders(given));
    if (holding.size() < 2) return true;
    const std::optional<std::size_t> chosen =
        AskForPrefix(forUninstall ? UninstallPrefixQuestion(holding, PresenceIn(holding))
                                  : InstallPrefixQuestion(holding));
    if (!chosen) return false;
    // The rows were added in the order of `holding`, so the chosen row's index is also the
    // prefix's index.
    UseGamePrefix(holding[*chosen].root);
    return true;
}

void FollowPrefixOfInstallDir(const wxString& before, const wxTextCtrl& installField,
                              bool docsGiven, wxTextCtrl& docsField,
                              const MessageBoxText& docsNotFound) {
    const wxString picked = installField.GetValue();
    // Unchanged text means that the Browse brought no new folder, so the prefix in use stays.
    if (picked == before) return;
    std::optional<fs::path> other;
    if (!ReportingErrors(DetectionFailedCaption,
                         [&] {
                             other = OtherPrefixHolding(GamePrefixOf(*platform::Current()),
                                                        PathFromWx(picked));
                         }) ||
        !other) {
        // Nothing changes after an error, which ReportingErrors has handled, or when no other
        // prefix was found for the picked folder.
        return;
    }
    UseGamePrefix(*other);
    // Runs after the switch so that the search looks in the new prefix.
    if (!docsGiven && !docsField.IsModified())
        FillFoundDirectory(FindDocumentsDirectory, docsField, docsNotFound);
}

void MarkPickedDocuments(const wxString& before, wxTextCtrl& docsField) {
    // wxTextCtrl::SetValue leaves a field unmodified, so a folder set by code needs the mark to
    // count as the player's own.
    if (docsField.GetValue() != before) docsField.MarkDirty();
}
