// Which of the player's Wine prefixes holds the game, and the one a run uses: the choice of
// the Windows machine, made above the platform, which only answers for the machine chosen.
// On Windows the machine itself holds the game: there are no prefixes, and nothing here
// changes anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/prefix_candidates.h"

// Makes the game's prefix the machine of this run (platform::InstallMachine). The prefix is
// the one `given` (the player's --prefix) stands for when set, else the one WINEPREFIX names
// (wine::PrefixOfFolder: a folder holding pfx means that prefix); the player then fixed it. Only
// when neither is set are the candidates looked at (GamePrefixCandidates): the first where
// FindInstallDirectory finds a folder that IsValidInstallDirectory accepts is used, or the first
// candidate when none holds the game; without candidates, the game's Proton prefix folder in the
// Steam libraries, else ~/.wine when it holds a system.reg, else no prefix. Returns every candidate
// that holds the game, in order (none when the prefix was given or named). Never throws beyond
// std::bad_alloc.
std::vector<wine::PrefixCandidate> ChooseGamePrefix(
    const std::optional<std::filesystem::path>& given,
    const std::vector<std::filesystem::path>& namedFolders);

// Makes the prefix at `root` the machine of this run, or with nullopt the system without a
// prefix. Its documents folder is asked anew. Never throws beyond std::bad_alloc.
void UseGamePrefix(const std::optional<std::filesystem::path>& root);

// The prefixes that may hold the game (wine::PrefixCandidates) for the player whose home and
// XDG folders the environment names: the prefixes of `namedFolders` (the folders the player
// named), then the launchers'. None without a home, and none on Windows. Never throws beyond
// std::bad_alloc.
std::vector<wine::PrefixCandidate> GamePrefixCandidates(
    const std::vector<std::filesystem::path>& namedFolders);

// The prefix in use and the launcher that keeps it (wine::LauncherOf the launchers' prefixes,
// as the run's choice read them); nullopt without a prefix, and always on Windows. Never
// throws beyond std::bad_alloc.
std::optional<wine::PrefixCandidate> PrefixInUse();

// The launchers' files that the run's choice read, for the prefix in use; read now for a
// machine that no choice of this run installed; nullopt without a home, and always on
// Windows. Never throws beyond std::bad_alloc.
std::optional<wine::LauncherFiles> LaunchersOfPrefixInUse();

// Whether the machine in use is the prefix at `root` (compared by real paths). Never throws
// beyond std::bad_alloc.
bool IsPrefixInUse(const std::filesystem::path& root);

// The prefix that holds `folder` when it is another than the one in use and the player did
// not fix the prefix (--prefix, WINEPREFIX); else nullopt. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> OtherPrefixHolding(const std::filesystem::path& folder);

// "Lutris — /home/…/Games/ea-app": the launcher and the prefix's path, UTF-8. Throws as
// PathText.
std::string PrefixLabel(const wine::PrefixCandidate& prefix);
