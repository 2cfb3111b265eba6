// Which of the player's Wine prefixes holds the game, and the one a run uses. On Windows
// the machine itself holds the game and nothing here changes anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/prefix_candidates.h"

// Makes the platform answer from the game's prefix for this run and forgets the cached
// documents folder. The prefix is `given` (the player's --prefix) when set, else the one
// WINEPREFIX names; only then, neither being set, are the candidates looked at: the prefixes
// of `namedFolders` (the folders the player named), then the launchers', and the first where
// FindInstallDirectory finds a folder that IsValidInstallDirectory accepts is used, or the
// first candidate when none holds the game. Returns every candidate that holds the game, in
// order (none when the prefix was given or named). Never throws beyond std::bad_alloc.
std::vector<wine::PrefixCandidate> ChooseGamePrefix(
    const std::optional<std::filesystem::path>& given,
    const std::vector<std::filesystem::path>& namedFolders);

// Makes the platform answer from the prefix at `root` (nullopt: the one the environment
// gives) and forgets the cached documents folder. Never throws beyond std::bad_alloc.
void UseGamePrefix(const std::optional<std::filesystem::path>& root);

// The prefix that holds `folder` when it is another than the one in use and the player did
// not fix the prefix (--prefix, WINEPREFIX); else nullopt. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> OtherPrefixHolding(const std::filesystem::path& folder);

// "Lutris — /home/…/Games/ea-app": the launcher and the prefix's path, UTF-8. Throws as
// PathText.
std::string PrefixLabel(const wine::PrefixCandidate& prefix);
