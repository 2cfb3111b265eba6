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

// ~/.wine when it holds a system.reg, a prefix that Wine may still run the game in; nullopt
// when it does not. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LoosePlainPrefix(const std::filesystem::path& home);

// What a plain prefix adds for the DLL `module`: one configuration without settings, and the
// fix of starting the game with the DLL's override in its environment. Throws std::bad_alloc
// only.
LauncherPart PlainPart(const std::string& module);

}  // namespace wine
