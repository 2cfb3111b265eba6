// The native program reads the prefix in use from outside: its launcher is the one that keeps
// it, and the launcher's files say what it adds.
#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "text/path_text.h"
#include "wine/launchers/launchers.h"

wine::LauncherPart GameLauncherPart(const platform::Platform& machine, const GamePrefix& prefix) {
    const std::string module = PathText(Layout().ModDllName.stem());
    if (!prefix.inUse || !prefix.launchers) return wine::PlainPart(module);
    // A prefix that no launcher keeps is started from the player's own environment, the one
    // this program runs in too.
    if (prefix.inUse->launcher == wine::Launcher::Wine)
        return wine::PlainPartOfOwnEnvironment(
            module, machine.EnvironmentVariable("WINEDLLOVERRIDES").value_or(std::string()));
    return wine::LauncherOverrides(*prefix.launchers, *prefix.inUse, module);
}

std::string GameRegistryPlace(const GamePrefix& prefix) {
    if (!prefix.inUse) return "this Wine prefix";
    // A prefix that no launcher keeps is named by its folder alone.
    if (prefix.inUse->launcher == wine::Launcher::Wine)
        return "the Wine prefix " + PathText(prefix.inUse->root);
    return "the Wine prefix of " + std::string(wine::LauncherName(prefix.inUse->launcher)) + ": " +
           PathText(prefix.inUse->root);
}
