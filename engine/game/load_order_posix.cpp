// The native program reads the prefix in use from outside: its launcher is the one that keeps
// it, and the launcher's files say what it adds.
#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "text/path_text.h"
#include "platform/posix_system.h"
#include "wine/launcher_overrides.h"

namespace fs = std::filesystem;

namespace {

fs::path EnvironmentFolder(const char* name) {
    try {
        return TextPath(platform::EnvironmentValue(name));
    } catch (const std::exception&) {
        return fs::path();
    }
}

}  // namespace

wine::LauncherPart GameLauncherPart() {
    const std::optional<wine::PrefixCandidate> prefix = PrefixInUse();
    const fs::path home = EnvironmentFolder("HOME");
    if (!prefix || home.empty()) return wine::LauncherOverrides({home, {}, {}}, {"Wine", {}}, {});
    const wine::LauncherHome where{home, EnvironmentFolder("XDG_DATA_HOME"),
                                   EnvironmentFolder("XDG_CONFIG_HOME")};
    return wine::LauncherOverrides(where, *prefix, GameSteamAppId);
}

std::string GameRegistryPlace() {
    const std::optional<wine::PrefixCandidate> prefix = PrefixInUse();
    if (!prefix) return "this Wine prefix";
    // A prefix that no launcher keeps is named by its folder alone.
    if (prefix->launcher == "Wine") return "the Wine prefix " + PathText(prefix->root);
    return "the Wine prefix of " + prefix->launcher + ": " + PathText(prefix->root);
}
