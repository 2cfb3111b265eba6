// On Linux the Windows machine is one of the player's Wine prefixes: the one the player
// fixed, else the first that holds the game.
#include <memory>
#include <system_error>

#include "game_directories.h"
#include "game/prefixes.h"
#include "platform/platform.h"
#include "platform/posix_machine.h"
#include "platform/posix_system.h"
#include "text/path_text.h"
#include "wine/prefix_machine.h"

namespace fs = std::filesystem;

namespace {

// The run's choice beyond the machine in use: whether the player fixed the prefix
// (--prefix, WINEPREFIX), so that no folder they pick moves it.
struct PrefixChoice {
    bool fixed = false;
};

PrefixChoice& Choice() {
    static PrefixChoice choice;
    return choice;
}

// The environment variable `name` as a path; empty when it is unset or not UTF-8.
fs::path EnvironmentPath(const char* name) {
    try {
        return TextPath(platform::EnvironmentValue(name));
    } catch (const std::exception&) {
        return fs::path();
    }
}

// `folder` made absolute against the working folder; as it is when that fails.
fs::path Absolute(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    return error ? folder : absolute;
}

// The prefix that the player fixed: the one `given` (--prefix) stands for, else the one
// WINEPREFIX names; a folder that stands for no prefix is taken as it is, as Wine would.
std::optional<fs::path> FixedPrefix(const std::optional<fs::path>& given) {
    fs::path named = given ? *given : EnvironmentPath("WINEPREFIX");
    if (named.empty()) return std::nullopt;
    named = Absolute(named);
    return wine::PrefixOfFolder(named).value_or(named);
}

// Whether the machine in use finds the game's folder.
bool MachineHoldsGame() {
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
    const std::optional<fs::path> fixed = FixedPrefix(given);
    Choice().fixed = fixed.has_value();
    if (fixed) {
        UseGamePrefix(fixed);
        return {};
    }
    const std::vector<wine::PrefixCandidate> candidates = GamePrefixCandidates(namedFolders);
    if (candidates.empty()) {
        const fs::path home = EnvironmentPath("HOME");
        UseGamePrefix(home.empty() ? std::nullopt : wine::LoosePrefix(home, GameSteamAppId));
        return {};
    }
    std::vector<wine::PrefixCandidate> holding;
    std::unique_ptr<wine::PrefixMachine> chosen;
    for (const wine::PrefixCandidate& candidate : candidates) {
        std::unique_ptr<wine::PrefixMachine> machine = wine::PrefixMachine::At(candidate.root);
        const platform::ScopedPlatform trial(*machine);
        if (!MachineHoldsGame()) continue;
        holding.push_back(candidate);
        if (!chosen) chosen = std::move(machine);
    }
    platform::InstallMachine(chosen ? std::move(chosen)
                                    : wine::PrefixMachine::At(candidates.front().root));
    return holding;
}

void UseGamePrefix(const std::optional<fs::path>& root) {
    if (root) {
        platform::InstallMachine(wine::PrefixMachine::At(*root));
    } else {
        platform::InstallMachine(std::make_unique<platform::PosixMachine>());
    }
}

ModPresence ModPresenceIn(const fs::path& root) {
    std::unique_ptr<wine::PrefixMachine> machine = wine::PrefixMachine::At(root);
    const platform::ScopedPlatform trial(*machine);
    try {
        const std::optional<fs::path> installDir = FindInstallDirectory();
        const std::optional<fs::path> docsDir = FindDocumentsDirectory();
        if (!installDir || !docsDir) return ModPresence::None;
        return InstalledModParts(*installDir, *docsDir);
    } catch (const std::exception&) {
        return ModPresence::None;
    }
}

std::vector<wine::PrefixCandidate> GamePrefixCandidates(const std::vector<fs::path>& namedFolders) {
    const fs::path home = EnvironmentPath("HOME");
    if (home.empty()) return {};
    const wine::LauncherHome where{home, EnvironmentPath("XDG_DATA_HOME"),
                                   EnvironmentPath("XDG_CONFIG_HOME")};
    return wine::PrefixCandidates(where, GameSteamAppId, namedFolders);
}

std::optional<wine::PrefixCandidate> PrefixInUse() {
    const std::optional<fs::path> root = platform::Current().WinePrefixFolder();
    if (!root) return std::nullopt;
    return wine::PrefixCandidate{wine::LauncherOf(GamePrefixCandidates({}), *root), *root};
}

bool IsPrefixInUse(const fs::path& root) {
    const std::optional<fs::path> inUse = platform::Current().WinePrefixFolder();
    return inUse && wine::SameRealFolder(*inUse, root);
}

std::optional<fs::path> OtherPrefixHolding(const fs::path& folder) {
    if (Choice().fixed) return std::nullopt;
    const std::optional<fs::path> holder = wine::PrefixHoldingFolder(folder, GameSteamAppId);
    if (!holder || IsPrefixInUse(*holder)) return std::nullopt;
    return holder;
}
