// Which of the player's Wine prefixes holds the game, and the one a run uses: the choice of
// the Windows machine, made at the program's start-up above the platform, which only answers
// for the machine chosen. On Windows the machine itself holds the game: there are no
// prefixes, and nothing here changes anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/mod_dll.h"
#include "platform/platform.h"
#include "wine/prefix_candidates.h"

// The run's Wine prefix as the start-up chose it, handed to what the prefix concerns: the
// prefix in use and the launcher that keeps it (none without a prefix, and always on
// Windows), whether the player fixed it (--prefix, WINEPREFIX), so that no folder they pick
// moves it, and the launchers' files, read once for the search and the verdict.
struct GamePrefix {
    std::optional<wine::PrefixCandidate> inUse;
    bool fixed = false;
    std::optional<wine::LauncherFiles> launchers;
};

// Makes the game's prefix the machine of this run (platform::InstallMachine) and the run's
// GamePrefix. The prefix is the one `given` (the player's --prefix) stands for when set, else
// the one WINEPREFIX names (wine::PrefixOfFolder: a folder holding pfx means that prefix); the
// player then fixed it. Only when neither is set are the candidates looked at
// (wine::PrefixCandidates of `namedFolders` and the launchers): the first where
// FindInstallDirectory finds a folder that IsValidInstallDirectory accepts is used, or the
// first candidate when none holds the game; without candidates, the game's Proton prefix
// folder in the Steam libraries, else ~/.wine when it holds a system.reg, else no prefix. The
// launchers' files are read once, here. Returns every candidate that holds the game, in order
// (none when the prefix was given or named). Never throws beyond std::bad_alloc.
std::vector<wine::PrefixCandidate> ChooseGamePrefix(
    const std::optional<std::filesystem::path>& given,
    const std::vector<std::filesystem::path>& namedFolders);

// Makes the prefix at `root` the machine of this run, labelled from the launchers' files that
// the choice read, or with nullopt the system without a prefix and no choice. Its documents
// folder is asked anew. Never throws beyond std::bad_alloc.
void UseGamePrefix(const std::optional<std::filesystem::path>& root);

// The run's GamePrefix when `machine` is the machine that the choice installed; for any other
// machine (a test's own) the prefix it is read from, labelled from the launchers' files read
// now. Asked by the operations and the start-up, which hand it on. Never throws beyond
// std::bad_alloc.
GamePrefix GamePrefixOf(const platform::Platform& machine);

// The prefixes that may hold the game (wine::PrefixCandidates) for the player whose home and
// XDG folders the environment names, their files read now: the prefixes of `namedFolders`
// (the folders the player named), then the launchers'. None without a home, and none on
// Windows. Never throws beyond std::bad_alloc.
std::vector<wine::PrefixCandidate> GamePrefixCandidates(
    const std::vector<std::filesystem::path>& namedFolders);

// Whether `prefix` is the prefix at `root` (compared by real paths). Never throws beyond
// std::bad_alloc.
bool IsPrefixInUse(const GamePrefix& prefix, const std::filesystem::path& root);

// The prefix that holds `folder` when it is another than `prefix` and the player did not fix
// the prefix (--prefix, WINEPREFIX); else nullopt. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> OtherPrefixHolding(const GamePrefix& prefix,
                                                        const std::filesystem::path& folder);

// How much of the mod the game in the prefix at `root` holds (InstalledModParts of the folders
// that FindInstallDirectory and FindDocumentsDirectory find there); None when either is not
// found or a query fails. The machine in use stays. None on Windows. Never throws beyond
// std::bad_alloc.
ModPresence ModPresenceIn(const std::filesystem::path& root);

// "Lutris — /home/…/Games/ea-app": the launcher and the prefix's path, UTF-8. Throws as
// PathText.
std::string PrefixLabel(const wine::PrefixCandidate& prefix);
