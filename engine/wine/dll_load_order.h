// Which copy of a DLL Wine loads for a program: Wine's own reading of WINEDLLOVERRIDES and of
// its DllOverrides registry values, in Wine's order of precedence, and the verdict that a
// launcher's settings and a prefix's registry give together. Pure text rules: it knows no
// game and no launcher (the caller names the DLL and hands in the launcher's part), and is
// built for Windows (the program under Wine) too.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace wine {

// A load order as Wine reads it from a value: only the first letter of each word counts.
enum class LoadOrder { Disabled, Native, Builtin, NativeBuiltin, BuiltinNative };

// The load order of an order text ("n,b", "native", "builtin", "", "d"): words separated by
// commas, spaces or tabs; the first that begins with n or b (any case) comes first, the next
// of the other kind second; none of them disables the DLL. Never throws.
LoadOrder ParseLoadOrder(const std::string& text);

// Whether `order` tries the program's own (native) DLL first. Never throws.
bool NativeFirst(LoadOrder order);

// The order that a WINEDLLOVERRIDES text gives the module `module` (a name without ".dll"),
// or nullopt when it names it nowhere. Entries are separated by ';'; each is "names=order",
// the names separated by commas or spaces, a ".dll" ending ignored, compared without regard
// to case; a later entry replaces an earlier one; an entry without '=' counts for nothing.
// Never throws beyond std::bad_alloc.
std::optional<LoadOrder> OverrideIn(const std::string& overrides, const std::string& module);

// The order text that loads the program's own copy first, then Wine's: "n,b".
extern const char* const NativeFirstOrder;

// The WINEDLLOVERRIDES entry that loads the program's own `module` first: "<module>=n,b", the
// launchers' fix. Throws std::bad_alloc only.
std::string NativeFirstEntry(const std::string& module);

// The player's command that sets (with `data`) or deletes (without) the value `value` of the
// key `key` ("HKCU\Software\...") in a prefix: "wine reg add "<key>" /v <value> /d <data> /f
// (with WINEPREFIX naming the prefix)". Throws std::bad_alloc only.
std::string WineRegCommand(const std::string& key, const std::string& value,
                           const std::optional<std::string>& data);

// One part that a launcher adds to WINEDLLOVERRIDES for the game, in the order in which it
// adds them (a later part wins), with what the log says of it.
struct OverrideSetting {
    std::string overrides;  // the WINEDLLOVERRIDES text of this part ("<dll>=n")
    std::string reason;     // what sets it: "Steam's Proton uses DXVK, which loads ..."
    std::string fix;        // the player's step when this part keeps the DLL from loading
};

// The environment one launcher configuration starts the game with (one Steam account's launch
// options, one Lutris game file): its parts of WINEDLLOVERRIDES, and, when none of them names
// the DLL, why (`note`, empty when there is nothing to say).
struct LaunchEnvironment {
    std::vector<OverrideSetting> settings;
    std::string note;
};

// What a launcher adds to the registry's word: every configuration that may start the game
// in the prefix, or none when they cannot be read (`unknownReason` says why).
struct LauncherPart {
    std::string launcher;  // the launcher's name, for the log
    std::vector<LaunchEnvironment> environments;
    std::string unknownReason;  // set when the environments are unknown
    std::string registryFix;    // the launcher's own setting that loads the DLL
    std::string settings;       // where it keeps what it starts a program with, for the log
};

// One name under which Wine looks up the DLL's load order, with the prefix's values of that
// name: the program's own (AppDefaults) and the global one.
struct NamedOverrides {
    std::string name;  // C:\Games\...\Game\Bin\d3d11, "*d3d11" or "d3d11"
    std::optional<std::string> perProgram;
    std::optional<std::string> global;
};

// The prefix's registry values of the DLL under every name Wine tries, in the order of
// LoadOrderNames. `perProgramSetBy` names who set the per-program value of the DLL's own name
// (RegistryNames::value) in this run ("the installer set"), empty when it was there before.
struct RegistryOverrides {
    std::vector<NamedOverrides> names;
    std::string perProgramSetBy;
};

// The names under which Wine's loader looks up the load order of the DLL that a program loads
// from `windowsPath` (C:\Games\...\Game\Bin\d3d11.dll), in the order it tries them:
// the whole path without a final ".dll" (in any case), then "*" and the file's name without
// it, then that name alone; a bare file name gives only the last two, name first. Each name
// is looked up in WINEDLLOVERRIDES, then under the program's AppDefaults key, then under the
// global key, before the next name is tried. Never throws beyond std::bad_alloc.
std::vector<std::string> LoadOrderNames(const std::string& windowsPath);

// Wine's keys of DLL overrides under HKEY_CURRENT_USER: the global one, and the one of the
// program file `program` ("Software\Wine\AppDefaults\<program>\DllOverrides"). The latter
// throws std::bad_alloc only.
extern const char* const DllOverridesKey;
std::string AppDllOverridesKey(const std::string& program);

// Where the registry values lie, for the log: the keys as the player types them.
struct RegistryNames {
    std::string perProgramKey;  // HKCU\Software\Wine\AppDefaults\<program>\DllOverrides
    std::string globalKey;      // HKCU\Software\Wine\DllOverrides
    std::string value;          // the value's name, the module's
};

enum class Loads { Yes, No, Unknown };

// Whether the program loads its own copy of the DLL, why, and the player's step.
struct LoadVerdict {
    Loads loads = Loads::Unknown;
    bool disabled = false;  // Wine loads no copy at all: the program itself fails
    std::string reason;
    std::string fix;  // empty when there is nothing to do or nothing the player can do here
};

// The setting of `environment` that decides the module's order (the last part naming it),
// or nullptr when none does. Never throws beyond std::bad_alloc.
const OverrideSetting* DecidingSetting(const LaunchEnvironment& environment,
                                       const std::string& module);

// Whether every configuration of `launcher` names one of `names` in its WINEDLLOVERRIDES, so
// that Wine never reaches a registry value of the last of them; false when they are unknown.
// Never throws beyond std::bad_alloc.
bool EnvironmentDecides(const LauncherPart& launcher, const std::vector<std::string>& names);

// The verdict of Wine's order of precedence: for each name of `registry` in turn, the
// launcher's WINEDLLOVERRIDES entry, then the per-program value, then the global one; then
// Wine's default (built-in first). Every configuration must agree, or it cannot be told; so
// too when they are unknown. Without names in `registry`, the module's own name alone. Never
// throws beyond std::bad_alloc.
LoadVerdict DecideLoadOrder(const LauncherPart& launcher, const RegistryOverrides& registry,
                            const RegistryNames& names);

}  // namespace wine
