// The prefixes of the player's launchers, from the environment's home and XDG folders.
#include "platform/prefix_choice.h"

#include "platform/posix_system.h"
#include "text.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Any std::exception, a failed text conversion included, becomes the empty path, so callers need
// only test empty().
fs::path EnvironmentPath(const char* name) {
    try {
        return TextPath(wine::EnvironmentValue(name));
    } catch (const std::exception&) {
        return fs::path();
    }
}

}  // namespace

std::optional<fs::path> EnvironmentPrefix() {
    const fs::path named = EnvironmentPath("WINEPREFIX");
    if (named.empty()) return std::nullopt;
    return named;
}

std::vector<wine::PrefixCandidate> CandidatePrefixes(const std::string& steamAppId,
                                                     const std::vector<fs::path>& namedFolders) {
    const fs::path home = EnvironmentPath("HOME");
    // Without a home the list stays empty even when namedFolders holds folders.
    if (home.empty()) return {};
    // Either XDG path may be empty here; it is passed on as it is, with no default put in its
    // place.
    const wine::LauncherHome where{home, EnvironmentPath("XDG_DATA_HOME"),
                                   EnvironmentPath("XDG_CONFIG_HOME")};
    return wine::PrefixCandidates(where, steamAppId, namedFolders);
}

}  // namespace platform
