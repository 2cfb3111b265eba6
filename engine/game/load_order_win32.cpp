// The Windows program under Wine sees the prefix from inside: the only launcher setting it can
// know is the WINEDLLOVERRIDES it was started with, which protontricks-launch sets to the
// game's own Proton environment.
#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "text/path_text.h"
#include "wine/launchers/plain.h"

wine::LauncherPart GameLauncherPart(const platform::Platform& machine, const GamePrefix&) {
    const std::string module = PathText(Layout().ModDllName.stem());
    wine::LauncherPart part = wine::PlainPart(module);
    const std::optional<std::string> own = machine.EnvironmentVariable("WINEDLLOVERRIDES");
    if (!own) return part;
    const std::string& overrides = *own;
    part.environments.front().settings.push_back(
        {overrides,
         "the WINEDLLOVERRIDES that the installer was started with, the game's launcher's, "
         "sets " +
             module + " (\"" + overrides + "\")",
         "Set " + wine::NativeFirstEntry(module) +
             " in the WINEDLLOVERRIDES of the game's launcher, or remove " + module + " from it."});
    return part;
}

std::string GameRegistryPlace(const GamePrefix&) { return "this Wine prefix"; }
