#include "prefix_choice.h"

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

bool ChoosePrefixForWizard(const GivenDirectories& given) {
    const std::vector<wine::PrefixCandidate> holding =
        ChooseGamePrefix(given.prefix, NamedFolders(given));
    if (holding.size() < 2) return true;
    const std::optional<std::size_t> chosen = AskForPrefix(holding);
    if (!chosen) return false;
    UseGamePrefix(holding[*chosen].root);
    return true;
}

void FollowPrefixOfInstallDir(const wxString& before, const wxTextCtrl& installField,
                              bool docsGiven, wxTextCtrl& docsField,
                              const MessageBoxText& docsNotFound) {
    const wxString picked = installField.GetValue();
    if (picked == before) return;
    std::optional<fs::path> other;
    if (!ReportingErrors(DetectionFailedCaption,
                         [&] {
                             other = OtherPrefixHolding(GamePrefixOf(*platform::Current()),
                                                        PathFromWx(picked));
                         }) ||
        !other) {
        return;
    }
    UseGamePrefix(*other);
    if (!docsGiven && !docsField.IsModified())
        FillFoundDirectory(FindDocumentsDirectory, docsField, docsNotFound);
}

void MarkPickedDocuments(const wxString& before, wxTextCtrl& docsField) {
    if (docsField.GetValue() != before) docsField.MarkDirty();
}
