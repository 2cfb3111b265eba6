// What every launcher module shares: where a player's launchers keep their files, how those
// files and folders are listed and read, what counts as a Wine prefix, and the player's own
// WINEDLLOVERRIDES among a launcher's settings. Names no launcher and knows no game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wine/dll_load_order.h"

namespace wine {

// Where the launchers keep their files: the home folder and the XDG data and config folders
// (XDG_DATA_HOME, XDG_CONFIG_HOME; empty for ~/.local/share and ~/.config).
struct LauncherHome {
    std::filesystem::path home;
    std::filesystem::path dataHome;
    std::filesystem::path configHome;
};

// The XDG data folder of `where` (~/.local/share when unset), and its config folder
// (~/.config when unset). Throw std::bad_alloc only.
std::filesystem::path DataFolder(const LauncherHome& where);
std::filesystem::path ConfigFolder(const LauncherHome& where);

// The largest launcher file that is read; a game's setting file is a few kilobytes.
constexpr std::uintmax_t MaxLauncherFileBytes = 1024 * 1024;

// The files of `folder` whose names end with `extension` (".yml"), and its subfolders, each in
// name order; none when it cannot be read. Never throw beyond std::bad_alloc.
std::vector<std::filesystem::path> FilesEndingWith(const std::filesystem::path& folder,
                                                   const std::string& extension);
std::vector<std::filesystem::path> SubfoldersOf(const std::filesystem::path& folder);

// A launcher's path text as a folder: a leading "~" stands for `home`; nullopt for a path that
// is not absolute then, or not UTF-8. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LauncherFolder(const std::string& text,
                                                    const std::filesystem::path& home);

// Whether `folder` holds a prefix's machine registry (system.reg), and whether it is a Wine
// prefix: it holds that and drive_c. Never throw.
bool HoldsMachineRegistry(const std::filesystem::path& folder);
bool IsPrefixFolder(const std::filesystem::path& folder);

// The prefix that the folder `folder` stands for, wherever the folder comes from (a launcher,
// the environment, the command line, the player's pick): the folder itself when it is a
// prefix, else its pfx folder when that is one, where Proton keeps the prefix below the
// folder that Steam's compatdata and Heroic call the prefix; nullopt when neither is. Never
// throws beyond std::bad_alloc.
std::optional<std::filesystem::path> PrefixOfFolder(const std::filesystem::path& folder);

// Whether `a` and `b` are the same folder by their real paths. Never throws beyond
// std::bad_alloc.
bool SameRealFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// Environment variables as a launcher hands them to the game, by name.
using Environment = std::map<std::string, std::string>;

// Adds the player's own WINEDLLOVERRIDES of `environment` to `to` when it is set and not empty,
// whichever of the names that Wine tries for the DLL `module` it sets (the verdict looks each
// up): set `where` ("the launch options"), mended `whereToFix` ("In Steam, in the game's
// launch options"). Throws std::bad_alloc only.
void AddPlayersOverrides(LaunchEnvironment& to, const Environment& environment,
                         const std::string& where, const std::string& whereToFix,
                         const std::string& module);

// The entry that DXVK passes for the DLL `module`, which it provides ("<module>=n"), and why, as
// `launcher` ("Lutris uses DXVK for the game") says it. Throws std::bad_alloc only.
OverrideSetting DxvkSetting(const std::string& launcher, const std::string& module);

// `part` with its configurations unknown, for `reason` ("no Lutris game file names the
// prefix"). Throws std::bad_alloc only.
LauncherPart UnknownPart(LauncherPart part, const std::string& reason);

}  // namespace wine
