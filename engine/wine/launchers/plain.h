// A plain Wine prefix, which no launcher keeps (~/.wine, or a prefix that the player names):
// the game starts with whatever environment the player gives it, so only the registry and that
// environment decide. Built for Windows too, where the program under Wine sees its prefix so.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "wine/dll_load_order.h"

namespace wine {

// Wine's own default prefix under `home`: ~/.wine. Throws std::bad_alloc only.
std::filesystem::path PlainPrefixFolder(const std::filesystem::path& home);

// What a plain prefix adds for the DLL `module`: one configuration without settings, and the
// fix of starting the game with the DLL's override in its environment. Throws std::bad_alloc
// only.
LauncherPart PlainPart(const std::string& module);

// What a plain prefix adds for the DLL `module` when the game is started from the environment
// that the native program runs in too (a WINEDLLOVERRIDES exported in a shell profile, or
// beside WINEPREFIX): that environment's WINEDLLOVERRIDES `ownOverrides` (empty when unset)
// counts as the game's, as it does for the Windows program under Wine, and the log says that
// it was read there. Throws std::bad_alloc only.
LauncherPart PlainPartOfOwnEnvironment(const std::string& module, const std::string& ownOverrides);

}  // namespace wine
