// Bottles as the launcher of a game's prefix: its bottles folders (native and Flatpak's), each
// bottle's bottle.yml and its size cap, what Bottles passes to Wine (the bottle's environment,
// DXVK, its DLL overrides) and Bottles' fix. Knows no game: the caller names the DLL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/dll_load_order.h"
#include "wine/launchers/launcher_files.h"

namespace wine {

// The id of Bottles' Flatpak app, which names its sandbox folder ~/.var/app/<id>.
constexpr const char* BottlesFlatpakApp = "com.usebottles.bottles";

// The bottles under `where`: each folder in Bottles' bottles folders (native, then
// Flatpak's), in name order, whether or not they are prefixes. Never throws beyond
// std::bad_alloc.
std::vector<std::filesystem::path> BottlesPrefixFolders(const LauncherHome& where);

// The environment of a Bottles bottle for the DLL `module` from its bottle.yml text, as Bottles
// 51.21 to 66.7 builds it (bottles/backend/wine/winecommand.py): the WINEDLLOVERRIDES of its
// Environment_Variables, then its DLL_Overrides joined after it, so that they win. DXVK
// (Parameters: dxvk) passes nothing: Bottles sets the prefix's global value of the DLL to
// native,builtin when it installs DXVK (bottles/backend/dlls/dll.py), which the registry holds.
// nullopt when the text does not parse. Never throws beyond std::bad_alloc.
std::optional<LaunchEnvironment> BottlesEnvironment(const std::string& yamlText,
                                                    const std::string& module);

// What Bottles adds for the DLL `module` in the bottle `root`, read from its bottle.yml (at most
// MaxLauncherFileBytes); unknown when that cannot be read or parsed. Never throws beyond
// std::bad_alloc.
LauncherPart BottlesPart(const std::filesystem::path& root, const std::string& module);

}  // namespace wine
