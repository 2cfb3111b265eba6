// What a prefix's launcher adds to Wine's DLL load order when it starts a game, read from the
// launcher's own files: Steam's launch options and Proton's rules, Lutris' game and runner
// files, Heroic's game settings, a Bottles bottle's bottle.yml. Knows no game: the caller names
// the Steam app; the DLL is d3d11, which DXVK provides.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "wine/dll_load_order.h"
#include "wine/prefix_candidates.h"

namespace wine {

// The largest Steam account settings file (localconfig.vdf) that is read; it lists every game
// of the account and grows to a few megabytes.
constexpr std::uintmax_t MaxSteamAccountFileBytes = 16 * 1024 * 1024;

// Environment variables as a launcher hands them to the game, by name.
using Environment = std::map<std::string, std::string>;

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

// The environment Proton starts the game with, from the variables `environment` that the
// player sets: the player's WINEDLLOVERRIDES first, then Proton's own, which win: DXVK's
// d3d11=n, nothing with PROTON_USE_WINED3D=1 (or, when that is not set at all,
// PROTON_USE_WINED3D11=1), d3d11= (disabled) with PROTON_NO_D3D11=1; as Proton reads its
// switches, any value but "" and "0" is on. Never throws beyond std::bad_alloc.
LaunchEnvironment ProtonEnvironment(const Environment& environment, const ProtonSource& source);

// The environment of a Lutris game: the WINEDLLOVERRIDES of its system options first, then
// Lutris' own, which win: DXVK's d3d11=n unless "wine: dxvk" is false, and the "wine:
// overrides"; the game file's "wine:" options over those of the runner's file (runners/wine.yml,
// `runnerYaml`, empty when there is none). nullopt when the game's text does not parse. Never
// throws beyond std::bad_alloc.
std::optional<LaunchEnvironment> LutrisEnvironment(const std::string& gameYaml,
                                                   const std::string& runnerYaml);

// The environments of the Heroic games in the setting file text `jsonText` whose winePrefix
// stands for the prefix `prefix` (a leading "~" is `home`): with a Proton wineVersion,
// Proton's rule over the game's environment options; else DXVK's d3d11=n when autoInstallDxvk
// is not false, then the WINEDLLOVERRIDES of its environment options. Empty when none names
// the prefix or the text does not parse. Never throws beyond std::bad_alloc.
std::vector<LaunchEnvironment> HeroicEnvironments(const std::string& jsonText,
                                                  const std::filesystem::path& prefix,
                                                  const std::filesystem::path& home);

// The environment of a Bottles bottle from its bottle.yml text: the WINEDLLOVERRIDES of its
// Environment_Variables, DXVK's d3d11=n when Parameters: dxvk is true, then its DLL_Overrides.
// nullopt when the text does not parse. Never throws beyond std::bad_alloc.
std::optional<LaunchEnvironment> BottlesEnvironment(const std::string& yamlText);

// What the launcher of `prefix` adds, read from its files under `where`: Steam's (the launch
// options of the app `steamAppId` of every account of each Steam installation that holds the
// prefix's library), Lutris' (each game file naming the prefix), Heroic's, Bottles' (the
// bottle's bottle.yml), or for "Wine" and any other launcher nothing at all. Files that cannot
// be read (not regular, over the size caps) or parsed make the part unknown. Never throws
// beyond std::bad_alloc.
LauncherPart LauncherOverrides(const LauncherHome& where, const PrefixCandidate& prefix,
                               const std::string& steamAppId);

}  // namespace wine
