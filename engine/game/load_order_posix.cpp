// The native program reads the prefix in use from outside: its launcher is the one that keeps
// it, and the launcher's files say what it adds.
#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "platform/posix_system.h"
#include "text/path_text.h"
#include "wine/launchers/launchers.h"

wine::LauncherPart GameLauncherPart() {
    const std::optional<wine::PrefixCandidate> prefix = PrefixInUse();
    const std::optional<wine::LauncherFiles> launchers = LaunchersOfPrefixInUse();
    const std::string module = PathText(Layout().ModDllName.stem());
    if (!prefix || !launchers) return wine::PlainPart(module);
    // A prefix that no launcher keeps is started from the player's own environment, the one
    // this program runs in too.
    if (prefix->launcher == wine::Launcher::Wine)
        return wine::PlainPartOfOwnEnvironment(module,
                                               platform::EnvironmentValue("WINEDLLOVERRIDES"));
    return wine::LauncherOverrides(*launchers, *prefix, module);
}

std::string GameRegistryPlace() {
    const std::optional<wine::PrefixCandidate> prefix = PrefixInUse();
    if (!prefix) return "this Wine prefix";
    // A prefix that no launcher keeps is named by its folder alone.
    if (prefix->launcher == wine::Launcher::Wine)
        return "the Wine prefix " + PathText(prefix->root);
    return "the Wine prefix of " + std::string(wine::LauncherName(prefix->launcher)) + ": " +
           PathText(prefix->root);
}
