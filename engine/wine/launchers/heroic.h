// Heroic as the launcher of a game's prefix: its game setting files (GamesConfig/*.json, native
// and Flatpak's) with the prefix each game names, its default prefixes folder, the files' size
// cap, what Heroic passes to Wine (DXVK, Proton's rules, the game's environment) and Heroic's
// fix. Knows no game: the caller names the DLL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/dll_load_order.h"
#include "wine/launchers/launcher_files.h"

namespace wine {

// The id of Heroic's Flatpak app, which names its sandbox folder ~/.var/app/<id>.
constexpr const char* HeroicFlatpakApp = "com.heroicgameslauncher.hgl";

// One game's settings in a Heroic setting file, as read once.
struct HeroicGame {
    std::filesystem::path file;
    std::optional<std::filesystem::path> prefix;  // winePrefix, nullopt when it names none
    bool proton = false;                          // wineVersion's type is "proton"
    std::optional<bool> autoInstallDxvk;          // nullopt when not a switch or missing
    Environment environment;                      // the game's environment options
};

// The games of Heroic's setting files under `where` (GamesConfig, native then Flatpak's, each in
// name order; in each file its top level, then each object in it). Files that cannot be read
// (not regular, larger than MaxLauncherFileBytes) or do not parse are left out. Never throws
// beyond std::bad_alloc.
std::vector<HeroicGame> ReadHeroicGames(const LauncherHome& where);

// The prefixes that the games of `games` name, then each folder in Heroic's default prefixes
// folders (native, then Flatpak's), whether or not they are prefixes. Never throws beyond
// std::bad_alloc.
std::vector<std::filesystem::path> HeroicPrefixFolders(const std::vector<HeroicGame>& games,
                                                       const LauncherHome& where);

// The prefixes that a Heroic game setting file's JSON text names as "winePrefix", at its top
// level or in the object of each game, with a leading "~" taken as `home`; empty when the text
// does not parse. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> HeroicGamePrefixes(const std::string& jsonText,
                                                      const std::filesystem::path& home);

// The environments, for the DLL `module`, of the Heroic games in the setting file text
// `jsonText` whose winePrefix stands for the prefix `prefix` (a leading "~" is `home`): with a
// Proton wineVersion, Proton's rule over the game's environment options; else, as Heroic 2.22.1
// starts a game with Wine (src/backend/launcher.ts), the WINEDLLOVERRIDES of its environment
// options and winemenubuilder.exe=d after it. Its DXVK (autoInstallDxvk) passes nothing: it
// sets the prefix's global value of the DLL to native,builtin (src/backend/tools/index.ts),
// which the registry holds.
// Empty when none names the prefix or the text does not parse. Never throws beyond
// std::bad_alloc.
std::vector<LaunchEnvironment> HeroicEnvironments(const std::string& jsonText,
                                                  const std::filesystem::path& prefix,
                                                  const std::filesystem::path& home,
                                                  const std::string& module);

// What Heroic adds for the DLL `module` in the prefix `root`: the environment of each game of
// `games` that names it; unknown when none does. Never throws beyond std::bad_alloc.
LauncherPart HeroicPart(const std::vector<HeroicGame>& games, const std::filesystem::path& root,
                        const std::string& module);

}  // namespace wine
