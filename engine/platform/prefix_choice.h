// The Wine prefixes of a Linux player, from the environment: the one WINEPREFIX names and the
// launchers' ones under the home and XDG folders.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/prefix_candidates.h"

namespace platform {

// The prefix that WINEPREFIX names; nullopt when it names none. Never throws beyond
// std::bad_alloc.
std::optional<std::filesystem::path> EnvironmentPrefix();

// wine::PrefixCandidates for the player whose home (HOME) and XDG folders (XDG_DATA_HOME,
// XDG_CONFIG_HOME) the environment names; none without a home. Never throws beyond
// std::bad_alloc.
std::vector<wine::PrefixCandidate> CandidatePrefixes(
    const std::string& steamAppId, const std::vector<std::filesystem::path>& namedFolders);

}  // namespace platform
