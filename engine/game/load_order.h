// Whether the game loads the mod's d3d11.dll under Wine or Proton, and the game's own DLL
// override that makes it so where the game's launcher leaves it to the prefix's registry. On
// Windows itself nothing here logs or changes anything.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "install_types.h"
#include "platform/platform.h"
#include "wine/dll_load_order.h"

class HtmlLog;
struct GamePrefix;

// The value that the installation sets for the game alone, and the only one it removes.
extern const char* const GameDllOverrideValue;  // "native,builtin"

// The value of the name `name` ("d3d11", "*d3d11", a DLL's whole path without ".dll") in the
// DllOverrides key `key` under HKEY_CURRENT_USER of `machine`, as Wine reads it; nullopt when
// it is missing or too long for Wine. Never throws beyond std::bad_alloc.
std::optional<std::string> OverrideValue(const platform::Platform& machine, const std::string& key,
                                         const std::string& name);

// After a successful installation under Wine (`machine`, read from `prefix` on Linux) into the
// game's installation folder `installDir`: sets the game's per-program d3d11 override where the
// verdict without it would be "will not load" or "cannot be told", the launcher's environment
// names none of the names that Wine reads before that value and no per-program value exists
// (unless `flags` holds SkipDllOverrideFlag; in simulate mode it says so instead), then logs
// the verdict as the last line. A refused write is a warning. Catches every std::exception:
// the installation's result never depends on it. Never throws beyond std::bad_alloc.
void SetAndReportGameLoadOrder(platform::Platform& machine, const GamePrefix& prefix,
                               const std::filesystem::path& installDir, InstallFlags flags,
                               HtmlLog& log);

// After an uninstallation under Wine (`machine`, read from `prefix` on Linux): removes the
// game's per-program d3d11 value when it still
// holds exactly GameDllOverrideValue (and its key when that leaves it empty), saying so; a
// refusal is a warning that says what is left and how to remove it. With
// `anotherDllStays` (another program's d3d11.dll is in Game\Bin, kept or given back) the value
// stays and the log says why: that DLL needs it as much as the mod's did, and the value may
// be the player's own. Nothing with SkipDllOverrideFlag; a notice in simulate mode. Never
// throws beyond std::bad_alloc.
void RemoveGameDllOverride(platform::Platform& machine, const GamePrefix& prefix,
                           InstallFlags flags, bool anotherDllStays, HtmlLog& log);

// The launcher's part of the game's load order: on Linux the launcher of `prefix`, from the
// launchers' files that it holds; the Windows program under Wine takes the WINEDLLOVERRIDES
// of its own process on `machine` as the launcher's. Defined per operating system. Never
// throws beyond std::bad_alloc.
wine::LauncherPart GameLauncherPart(const platform::Platform& machine, const GamePrefix& prefix);

// Where the registry that the step changes lies, for the log: "the Wine prefix of Lutris:
// /home/…/pfx", "the Wine prefix /home/…/.wine" where no launcher keeps it, or "this Wine
// prefix". Defined per operating system. Throws as PathText.
std::string GameRegistryPlace(const GamePrefix& prefix);
