// The Windows program under Wine sees the prefix from inside: the only launcher setting it can
// know is the WINEDLLOVERRIDES it was started with, which protontricks-launch sets to the
// game's own Proton environment.
#include <cstdlib>

#include "game_directories.h"
#include "game/load_order.h"
#include "text/path_text.h"
#include "text/unicode.h"
#include "wine/launchers/plain.h"

wine::LauncherPart GameLauncherPart() {
    const std::string module = PathText(Layout().ModDllName.stem());
    wine::LauncherPart part = wine::PlainPart(module);
    const wchar_t* own = _wgetenv(L"WINEDLLOVERRIDES");
    if (!own) return part;
    std::string overrides;
    try {
        overrides = Utf8FromWide(own);
    } catch (const std::exception&) {
        return part;
    }
    part.environments.front().settings.push_back(
        {overrides,
         "the WINEDLLOVERRIDES that the installer was started with, the game's launcher's, "
         "sets " +
             module + " (\"" + overrides + "\")",
         "Set " + wine::NativeFirstEntry(module) +
             " in the WINEDLLOVERRIDES of the game's launcher, or remove " + module + " from it."});
    return part;
}

std::string GameRegistryPlace() { return "this Wine prefix"; }
