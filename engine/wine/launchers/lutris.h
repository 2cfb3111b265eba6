// Lutris as the launcher of a game's prefix: its game files (*.yml in its games folders, native
// and Flatpak's) with the prefix each names, its runner file (runners/wine.yml), the size cap
// of both, what Lutris passes to Wine (DXVK, the DLL overrides, the game's environment) and
// Lutris' fix. Knows no game: the caller names the DLL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wine/dll_load_order.h"
#include "wine/launchers/launcher_files.h"

namespace wine {

// The id of Lutris' Flatpak app, which names its sandbox folder ~/.var/app/<id>.
constexpr const char* LutrisFlatpakApp = "net.lutris.Lutris";

// What a Lutris game's options set for Wine: its game file's "wine:" options over the
// runner file's.
struct LutrisSettings {
    std::optional<std::string> playersOverrides;                 // system: env: WINEDLLOVERRIDES
    bool dxvk = true;                                            // wine: dxvk
    std::vector<std::pair<std::string, std::string>> overrides;  // wine: overrides, in order
};

// The WINEDLLOVERRIDES that Lutris starts a game with, as its wine runner builds it (Lutris
// 0.5.22, lutris/runners/wine.py and lutris/util/wine/wine.py): winemenubuilder disabled,
// DXVK's `module`=n when `dxvk`, then the game's `overrides`, a later one of the same name
// replacing an earlier; each value with its blanks taken out and "builtin", "native" and
// "disabled" shortened to b, n and nothing, kept only when it is then n,b, b,n, b, n, d or
// empty (so "N" or "Native" is dropped); the entries grouped by value in that order, names
// sorted. Throws std::bad_alloc only.
std::string LutrisOverridesText(const std::vector<std::pair<std::string, std::string>>& overrides,
                                bool dxvk, const std::string& module);

// One Lutris game file as read once: where it lies, the folder it names as the game's prefix
// (nullopt when it names none), and its settings (nullopt when they do not parse).
struct LutrisGame {
    std::filesystem::path file;
    std::optional<std::filesystem::path> prefix;
    std::optional<LutrisSettings> settings;
};

// Lutris' game files under `where` (native data, native config, then Flatpak's games folders,
// each in name order), each read and parsed once with its folder's runner file. Files that
// cannot be read (not regular, larger than MaxLauncherFileBytes) are left out. Never throws
// beyond std::bad_alloc.
std::vector<LutrisGame> ReadLutrisGames(const LauncherHome& where);

// The prefix that a Lutris game file's YAML text names under "game: prefix:", with a leading
// "~" taken as `home`; nullopt when the text does not parse or names no absolute folder.
// Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LutrisGamePrefix(const std::string& yamlText,
                                                      const std::filesystem::path& home);

// The environment of a Lutris game for the DLL `module`: Lutris' own WINEDLLOVERRIDES
// (LutrisOverridesText), which replaces the one of the game's system options (Lutris sets it
// after them); the game file's "wine:" options over those of the runner's file (`runnerYaml`,
// empty when there is none). Lutris' DXVK writes no registry value. nullopt when the game's
// text does not parse. Never throws beyond std::bad_alloc.
std::optional<LaunchEnvironment> LutrisEnvironment(const std::string& gameYaml,
                                                   const std::string& runnerYaml,
                                                   const std::string& module);

// What Lutris adds for the DLL `module` in the prefix `root`: the environment of each game of
// `games` that names the prefix; unknown when none does or one's settings do not parse. Never
// throws beyond std::bad_alloc.
LauncherPart LutrisPart(const std::vector<LutrisGame>& games, const std::filesystem::path& root,
                        const std::string& module);

}  // namespace wine
