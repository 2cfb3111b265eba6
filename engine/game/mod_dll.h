// The d3d11.dll in the game's Game\Bin folder: whether it is the mod's or another program's
// (a Vulkan layer, a post-processing injector, an overlay), and keeping another program's
// through an installation and an uninstallation.
#pragma once

#include <filesystem>

#include "install_types.h"

class HtmlLog;

enum class DllOwner {
    Nobody,  // no entry at the path
    Mod,     // KWOB's, of this or an older version
    Player,  // another program's, to be kept
};

// Whose the d3d11.dll in `installDir`\Game\Bin is. The mod's when it is byte for byte the
// package's d3d11.dll in the current working directory, or when the mod is installed
// (`docsDir`\Mods\KWOB Mod or `docsDir`\KWOB exists), which covers an older version's DLL.
// Any other entry there is the player's, one that cannot be read included: nothing is
// deleted on a guess. Nobody when nothing is there. Throws std::filesystem::filesystem_error
// when a status query fails for another reason than a missing entry.
DllOwner GameDllOwner(const std::filesystem::path& installDir,
                      const std::filesystem::path& docsDir);

// How much of the mod a game holds: of its three parts (the mod's d3d11.dll in Game\Bin, as
// GameDllOwner tells, the KWOB Mod folder in Mods, the KWOB documents folder) none, some or all.
enum class ModPresence { None, Partly, Whole };

// The ModPresence of the game in `installDir` with its documents in `docsDir`. Throws as
// GameDllOwner.
ModPresence InstalledModParts(const std::filesystem::path& installDir,
                              const std::filesystem::path& docsDir);

// Copies the player's `dll` to its backup with BackupFile and tells the player that the
// uninstaller gives it back. Throws what BackupFile throws.
void SetAsidePlayersDll(const std::filesystem::path& dll, InstallFlags flags, HtmlLog& log);

// Writes the warning that the player's `dll` stays where it is. Throws as PathText.
void KeepPlayersDll(const std::filesystem::path& dll, HtmlLog& log);

// Gives the set-aside backup of `dll` back: one rename of the backup to `dll` (real mode),
// or a notice line only (simulate mode). Does nothing when there is no backup. Returns
// whether there was a backup to give back. Throws std::filesystem::filesystem_error when a
// query or the rename fails; the backup is then still there under its own name.
bool GiveBackPlayersDll(const std::filesystem::path& dll, InstallFlags flags, HtmlLog& log);
