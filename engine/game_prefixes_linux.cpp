#include "game_prefixes.h"

#include "game_directories.h"
#include "platform/platform.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

// Whether the player fixed the prefix for the run, so that no folder they pick moves it.
bool& PrefixFixed() {
    static bool fixed = false;
    return fixed;
}

// Whether the platform, answering from the prefix in use, finds the game's folder.
bool PrefixHoldsGame() {
    try {
        const std::optional<fs::path> found = FindInstallDirectory();
        return found && IsValidInstallDirectory(*found);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::vector<wine::PrefixCandidate> ChooseGamePrefix(const std::optional<fs::path>& given,
                                                    const std::vector<fs::path>& namedFolders) {
    PrefixFixed() = given || platform::Current().EnvironmentNamesPrefix();
    std::optional<fs::path> givenRoot = given;
    if (given) {
        std::error_code error;
        const fs::path absolute = fs::absolute(*given, error);
        if (!error) givenRoot = absolute;
    }
    // Without --prefix the environment answers again, as it does before any choice.
    UseGamePrefix(givenRoot);
    if (PrefixFixed()) return {};
    const std::vector<wine::PrefixCandidate> candidates =
        platform::Current().CandidatePrefixes(platform::GameSteamAppId(), namedFolders);
    if (candidates.empty()) return {};
    std::vector<wine::PrefixCandidate> holding;
    for (const wine::PrefixCandidate& candidate : candidates) {
        platform::Current().UsePrefix(candidate.root);
        if (PrefixHoldsGame()) holding.push_back(candidate);
    }
    UseGamePrefix(holding.empty() ? candidates.front().root : holding.front().root);
    return holding;
}

void UseGamePrefix(const std::optional<fs::path>& root) {
    platform::Current().UsePrefix(root);
    ForgetUserDocumentsDirectory();
}

std::optional<fs::path> OtherPrefixHolding(const fs::path& folder) {
    if (PrefixFixed()) return std::nullopt;
    const std::optional<fs::path> holder =
        platform::Current().PrefixHolding(folder, platform::GameSteamAppId());
    if (!holder || platform::Current().IsPrefixInUse(*holder)) return std::nullopt;
    return holder;
}

std::string PrefixLabel(const wine::PrefixCandidate& prefix) {
    return prefix.launcher + " \u2014 " + PathText(prefix.root);
}
