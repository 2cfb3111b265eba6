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
#include "wine/prefix_candidates.h"
#include "wine/prefix_machine.h"

namespace fs = std::filesystem;

namespace {

// The run's choice beyond the machine in use: whether the player fixed the prefix
// (--prefix, WINEPREFIX), so that no folder they pick moves it, the prefix in use with its
// launcher, and the launchers' files, read once for the search and the verdict.
struct PrefixChoice {
    bool fixed = false;
    std::optional<wine::PrefixCandidate> inUse;
    std::optional<wine::LauncherFiles> launchers;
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

// The launchers' files of the player whose home and XDG folders the environment names;
// nullopt without a home.
std::optional<wine::LauncherFiles> ReadPlayersLaunchers() {
    const fs::path home = EnvironmentPath("HOME");
    if (home.empty()) return std::nullopt;
    const wine::LauncherHome where{home, EnvironmentPath("XDG_DATA_HOME"),
                                   EnvironmentPath("XDG_CONFIG_HOME")};
    return wine::ReadLauncherFiles(where, GameSteamAppId);
}

// Makes the prefix at `root` (nullopt: none) the machine of this run, labelled with the
// launcher that the files of the run's choice name for it.
void UsePrefix(const std::optional<fs::path>& root) {
    PrefixChoice& choice = Choice();
    choice.inUse.reset();
    if (root) {
        const std::vector<wine::PrefixCandidate> launchers =
            choice.launchers ? wine::LauncherPrefixes(*choice.launchers)
                             : std::vector<wine::PrefixCandidate>();
        choice.inUse = wine::PrefixCandidate{wine::LauncherOf(launchers, *root), *root};
        platform::InstallMachine(wine::PrefixMachine::At(*root));
    } else {
        platform::InstallMachine(std::make_unique<platform::PosixMachine>());
    }
}

}  // namespace

std::vector<wine::PrefixCandidate> ChooseGamePrefix(const std::optional<fs::path>& given,
                                                    const std::vector<fs::path>& namedFolders) {
    PrefixChoice& choice = Choice();
    const std::optional<fs::path> fixed = FixedPrefix(given);
    choice.fixed = fixed.has_value();
    choice.launchers = ReadPlayersLaunchers();
    if (fixed) {
        UsePrefix(fixed);
        return {};
    }
    const std::vector<wine::PrefixCandidate> candidates =
        choice.launchers ? wine::PrefixCandidates(*choice.launchers, namedFolders)
                         : std::vector<wine::PrefixCandidate>();
    if (candidates.empty()) {
        const fs::path home = EnvironmentPath("HOME");
        UsePrefix(home.empty() ? std::nullopt : wine::LoosePrefix(home, GameSteamAppId));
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
    choice.inUse = chosen ? holding.front() : candidates.front();
    platform::InstallMachine(chosen ? std::move(chosen)
                                    : wine::PrefixMachine::At(candidates.front().root));
    return holding;
}

void UseGamePrefix(const std::optional<fs::path>& root) {
    if (!root) Choice() = PrefixChoice();
    UsePrefix(root);
}

std::vector<wine::PrefixCandidate> GamePrefixCandidates(const std::vector<fs::path>& namedFolders) {
    const std::optional<wine::LauncherFiles> launchers = ReadPlayersLaunchers();
    if (!launchers) return {};
    return wine::PrefixCandidates(*launchers, namedFolders);
}

std::optional<wine::PrefixCandidate> PrefixInUse() {
    const std::optional<fs::path> root = platform::Current().WinePrefixFolder();
    if (!root) return std::nullopt;
    const PrefixChoice& choice = Choice();
    if (choice.inUse && wine::SameRealFolder(choice.inUse->root, *root)) return choice.inUse;
    // A machine that no choice of this run installed (a test's own).
    const std::optional<wine::LauncherFiles> launchers = ReadPlayersLaunchers();
    const std::vector<wine::PrefixCandidate> listed =
        launchers ? wine::LauncherPrefixes(*launchers) : std::vector<wine::PrefixCandidate>();
    return wine::PrefixCandidate{wine::LauncherOf(listed, *root), *root};
}

std::optional<wine::LauncherFiles> LaunchersOfPrefixInUse() {
    const std::optional<fs::path> root = platform::Current().WinePrefixFolder();
    const PrefixChoice& choice = Choice();
    if (root && choice.inUse && wine::SameRealFolder(choice.inUse->root, *root))
        return choice.launchers;
    return ReadPlayersLaunchers();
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
