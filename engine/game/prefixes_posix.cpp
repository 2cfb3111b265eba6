// On Linux the Windows machine is one of the player's Wine prefixes: the one the player
// fixed, else the first that holds the game.
#include <memory>
#include <system_error>

#include "game_directories.h"
#include "game/prefixes.h"
#include "platform/platform.h"
#include "platform/posix_machine.h"
#include "text/path_text.h"
#include "wine/prefix_candidates.h"
#include "wine/prefix_machine.h"

namespace fs = std::filesystem;

namespace {

// The prefix that the start-up chose, kept for the operations beside the machine it installed.
GamePrefix& Chosen() {
    static GamePrefix chosen;
    return chosen;
}

// The process's environment variable `name` as a path; empty when it is unset or not UTF-8.
fs::path EnvironmentPath(const char* name) {
    try {
        return TextPath(platform::Native().EnvironmentVariable(name).value_or(std::string()));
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

// The launchers' files of the player whose home and XDG folders the environment names;
// nullopt without a home.
std::optional<wine::LauncherFiles> ReadPlayersLaunchers() {
    const fs::path home = EnvironmentPath("HOME");
    if (home.empty()) return std::nullopt;
    const wine::LauncherHome where{home, EnvironmentPath("XDG_DATA_HOME"),
                                   EnvironmentPath("XDG_CONFIG_HOME")};
    return wine::ReadLauncherFiles(where, GameSteamAppId);
}

// The prefix at `root`, labelled with the launcher that `launchers` name for it.
wine::PrefixCandidate Labelled(const fs::path& root,
                               const std::optional<wine::LauncherFiles>& launchers) {
    const std::vector<wine::PrefixCandidate> listed =
        launchers ? wine::LauncherPrefixes(*launchers) : std::vector<wine::PrefixCandidate>();
    return {wine::LauncherOf(listed, root), root};
}

// Makes `prefix` the chosen prefix and `root` (nullopt: none) the machine of this run.
void Use(GamePrefix prefix, const std::optional<fs::path>& root) {
    prefix.inUse.reset();
    if (root) prefix.inUse = Labelled(*root, prefix.launchers);
    Chosen() = std::move(prefix);
    if (root) {
        platform::InstallMachine(wine::PrefixMachine::At(*root));
    } else {
        platform::InstallMachine(std::make_shared<platform::PosixMachine>());
    }
}

}  // namespace

std::vector<wine::PrefixCandidate> ChooseGamePrefix(const std::optional<fs::path>& given,
                                                    const std::vector<fs::path>& namedFolders) {
    GamePrefix prefix;
    const std::optional<fs::path> fixed = FixedPrefix(given);
    prefix.fixed = fixed.has_value();
    prefix.launchers = ReadPlayersLaunchers();
    if (fixed) {
        Use(std::move(prefix), fixed);
        return {};
    }
    const std::vector<wine::PrefixCandidate> candidates =
        prefix.launchers ? wine::PrefixCandidates(*prefix.launchers, namedFolders)
                         : std::vector<wine::PrefixCandidate>();
    if (candidates.empty()) {
        const fs::path home = EnvironmentPath("HOME");
        Use(std::move(prefix),
            home.empty() ? std::nullopt : wine::LoosePrefix(home, GameSteamAppId));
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
    prefix.inUse = chosen ? holding.front() : candidates.front();
    Chosen() = std::move(prefix);
    platform::InstallMachine(chosen ? std::move(chosen)
                                    : wine::PrefixMachine::At(candidates.front().root));
    return holding;
}

void UseGamePrefix(const std::optional<fs::path>& root) {
    Use(root ? Chosen() : GamePrefix(), root);
}

GamePrefix GamePrefixOf(const platform::Platform& machine) {
    const std::optional<fs::path> root = machine.WinePrefixFolder();
    const GamePrefix& chosen = Chosen();
    if (!root) return {std::nullopt, chosen.fixed, chosen.launchers};
    if (chosen.inUse && wine::SameRealFolder(chosen.inUse->root, *root)) return chosen;
    GamePrefix read;
    read.launchers = ReadPlayersLaunchers();
    read.inUse = Labelled(*root, read.launchers);
    return read;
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
    const std::optional<wine::LauncherFiles> launchers = ReadPlayersLaunchers();
    if (!launchers) return {};
    return wine::PrefixCandidates(*launchers, namedFolders);
}

bool IsPrefixInUse(const GamePrefix& prefix, const fs::path& root) {
    return prefix.inUse && wine::SameRealFolder(prefix.inUse->root, root);
}

std::optional<fs::path> OtherPrefixHolding(const GamePrefix& prefix, const fs::path& folder) {
    if (prefix.fixed) return std::nullopt;
    const std::optional<fs::path> holder = wine::PrefixHoldingFolder(folder, GameSteamAppId);
    if (!holder || IsPrefixInUse(prefix, *holder)) return std::nullopt;
    return holder;
}
