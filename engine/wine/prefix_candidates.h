// The Wine prefixes that a Linux player's launchers keep (Steam's Proton, Lutris, Heroic,
// Bottles, plain Wine), found from the launchers' files read once (wine::LauncherFiles), and
// the prefix that holds a folder. Knows no game: the caller names the Steam app whose Proton
// prefixes count.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/launchers/launchers.h"

namespace wine {

// The prefixes of the launchers, in the order of AllLaunchers, each launcher's in the order of
// KeptFolders: native packages before Flatpak's, files and folders in name order. Each folder
// counts for the prefix it stands for (PrefixOfFolder), each prefix once (by real path, the
// first place keeps it). Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> LauncherPrefixes(const LauncherFiles& files);

// The prefixes of `namedFolders` (PrefixHoldingFolder; each labelled LauncherOf), then
// LauncherPrefixes, each once. Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> PrefixCandidates(
    const LauncherFiles& files, const std::vector<std::filesystem::path>& namedFolders);

// The launcher that keeps the prefix `root`: the one that `launchers` (LauncherPrefixes) list
// it under, else LauncherByLayout. Never throws beyond std::bad_alloc.
Launcher LauncherOf(const std::vector<PrefixCandidate>& launchers,
                    const std::filesystem::path& root);

// The prefix that holds `folder`: the prefix that `folder` itself stands for
// (PrefixOfFolder), else the prefix folder whose drive_c the folder lies in, or, for a folder
// in a Steam library's steamapps/common, that library's Proton prefix of the app
// `steamAppId`. A drive that maps the whole file system (z:) does not count. nullopt when no
// prefix holds it. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> PrefixHoldingFolder(const std::filesystem::path& folder,
                                                         const std::string& steamAppId);

// `candidates` with each prefix once: a later one whose real path equals an earlier one's is
// dropped. Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> WithoutRepeats(const std::vector<PrefixCandidate>& candidates);

}  // namespace wine
