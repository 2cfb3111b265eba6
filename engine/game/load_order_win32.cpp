// The Windows program under Wine sees the prefix from inside: the only launcher setting it can
// know is the WINEDLLOVERRIDES it was started with, which protontricks-launch sets to the
// game's own Proton environment.
#include <cstdlib>

#include "game/load_order.h"
#include "text/unicode.h"

wine::LauncherPart GameLauncherPart() {
    wine::LauncherPart part{"Wine",
                            {wine::LaunchEnvironment{}},
                            {},
                            "Start the game with WINEDLLOVERRIDES=\"d3d11=n,b\" in its "
                            "environment."};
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
         "sets d3d11 (\"" +
             overrides + "\")",
         "Set d3d11=n,b in the WINEDLLOVERRIDES of the game's launcher, or remove d3d11 from "
         "it."});
    return part;
}

std::string GameRegistryPlace() { return "this Wine prefix"; }
