// Steam with Proton as the launcher of a game's prefix: where Steam keeps its Proton prefixes
// (steamapps/compatdata/<app id>/pfx in each library), its accounts' settings files and their
// size cap, what Proton passes to Wine by the launch options, and Steam's fix. Knows no game:
// the caller names the Steam app and the DLL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/dll_load_order.h"
#include "wine/launchers/launcher_files.h"

namespace wine {

// The id of Steam's Flatpak app, whose installation lies in its sandbox folder
// ~/.var/app/<id> (steam::RootsUnderHome).
constexpr const char* SteamFlatpakApp = "com.valvesoftware.Steam";

// The largest Steam account settings file (localconfig.vdf) that is read; it lists every game
// of the account and grows to a few megabytes.
constexpr std::uintmax_t MaxSteamAccountFileBytes = 16 * 1024 * 1024;

// The variables that Steam launch options set for the game: the NAME=value words before
// %command%, unquoted as the shell does ('...', "...", backslash); none without %command%,
// where the options are only the game's arguments. A later word wins. Never throws beyond
// std::bad_alloc.
Environment LaunchOptionsEnvironment(const std::string& launchOptions);

// Where a Proton build runs and what the player changes there, for the log.
struct ProtonSource {
    std::string proton;      // "Steam's Proton"
    std::string options;     // "the launch options", "the game's environment in Heroic"
    std::string whereToFix;  // "In Steam, ... the game's launch options"
};

// The environment Proton starts the game with, as Proton's launch script `proton` of Proton 8.0
// (8.0-103) and 9.0 (9.0-203) builds it, for the DLL `module`, from the variables
// `environment` that the player sets: the player's WINEDLLOVERRIDES first, then Proton's own,
// which win: DXVK's module=n, nothing with PROTON_USE_WINED3D=1 (or, when that is not set at
// all, PROTON_USE_WINED3D11=1), module= (disabled) with PROTON_NO_D3D11=1; as Proton reads its
// switches, any value but "" and "0" is on. Never throws beyond std::bad_alloc.
LaunchEnvironment ProtonEnvironment(const Environment& environment, const ProtonSource& source,
                                    const std::string& module);

// The folders where Steam keeps the Proton prefix of the app `steamAppId`, one in each Steam
// library under the home, whether or not they hold one. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> SteamPrefixFolders(const LauncherHome& where,
                                                      const std::string& steamAppId);

// For a Steam library's steamapps/common folder `appsFolder`: the folder of that library where
// Steam keeps the Proton prefix of the app `steamAppId`, whether or not it holds one; nullopt
// for any other folder. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> SteamPrefixBesideApps(const std::filesystem::path& appsFolder,
                                                           const std::string& steamAppId);

// Whether the prefix `root` lies where Steam keeps Proton prefixes, listed or not. Never throws
// beyond std::bad_alloc.
bool InSteamsLayout(const std::filesystem::path& root);

// The first Proton prefix folder of the app in the Steam libraries under `home`, whether or not
// it passes IsPrefixFolder; nullopt when there is none. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LooseSteamPrefix(const std::filesystem::path& home,
                                                      const std::string& steamAppId);

// What Steam adds for the DLL `module` in the Proton prefix `root`: the launch options of the
// app of every account of each Steam installation that holds the prefix's library. An account
// file that cannot be read makes it unknown. Never throws beyond std::bad_alloc.
LauncherPart SteamPart(const LauncherHome& where, const std::filesystem::path& root,
                       const std::string& steamAppId, const std::string& module);

}  // namespace wine
