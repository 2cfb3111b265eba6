#include "game/load_order.h"

#include "game_directories.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "text/path_text.h"
#include "platform/platform.h"
#include "text/registry_text.h"

const char* const GameDllOverrideValue = "native,builtin";

namespace fs = std::filesystem;

namespace {

// The game's DLL as Wine's overrides name it: the mod's file name without ".dll".
std::string ModuleName() { return PathText(Layout().ModDllName.stem()); }

// Wine reads a DllOverrides value into 80 bytes, 12 of them the value's header: a longer
// value counts as none.
constexpr std::size_t WineOverrideValueBytes = 68;

std::string GameOverridesKey() {
    return wine::AppDllOverridesKey(PathText(Layout().GameExecutable));
}

wine::RegistryNames GameRegistryNames() {
    return {"HKCU\\" + GameOverridesKey(), "HKCU\\" + std::string(wine::DllOverridesKey),
            ModuleName()};
}

// The machine whose registry the step reads and changes, and where that registry lies, for
// the log ("the Wine prefix of Lutris: /home/…/pfx").
struct Registry {
    platform::Platform& machine;
    std::string place;
};

// The game's d3d11.dll under every name that Wine's loader tries for it, with the prefix's
// values of each: the file's whole Windows path as the game finds it in Game\Bin first.
wine::RegistryOverrides GameRegistryValues(const Registry& at, const fs::path& installDir) {
    const fs::path dll = installDir / Layout().GameBinFolder / Layout().ModDllName;
    wine::RegistryOverrides registry;
    for (const std::string& name : wine::LoadOrderNames(at.machine.WindowsPathText(dll))) {
        registry.names.push_back({name, OverrideValue(at.machine, GameOverridesKey(), name),
                                  OverrideValue(at.machine, wine::DllOverridesKey, name)});
    }
    return registry;
}

// The names that Wine reads up to and including the game's own value of d3d11.
std::vector<std::string> NamesUpToGameValue(const wine::RegistryOverrides& registry) {
    std::vector<std::string> names;
    for (const wine::NamedOverrides& value : registry.names) names.push_back(value.name);
    return names;
}

wine::NamedOverrides& GameValue(wine::RegistryOverrides& registry) { return registry.names.back(); }

bool PerProgramValueExists(const Registry& at) {
    return at.machine.RegistryValueExists(platform::RegistryHive::CurrentUser,
                                          platform::RegistryView::Own, GameOverridesKey(),
                                          ModuleName());
}

// The step is due when the launcher's environment leaves d3d11 to the registry under every
// name that Wine reads before the game's own value (or cannot be read), no such value is
// there, and the verdict without it is not that the game loads the mod. A value of another
// name that Wine reads first and that keeps the mod out is the player's: the verdict names it.
bool OverrideNeeded(const Registry& at, const wine::LauncherPart& launcher,
                    const wine::RegistryOverrides& registry) {
    if (wine::EnvironmentDecides(launcher, NamesUpToGameValue(registry)) ||
        PerProgramValueExists(at))
        return false;
    return wine::DecideLoadOrder(launcher, registry, GameRegistryNames()).loads != wine::Loads::Yes;
}

std::string OverrideText(const Registry& at) {
    return "the DLL override \"" + ModuleName() + "\"=\"" + GameDllOverrideValue +
           "\" under HKEY_CURRENT_USER\\" + GameOverridesKey() + " in " + at.place;
}

// What runs in the prefix when a running server refused the write: the server's launcher's,
// or a program of the prefix's own.
std::string WhatRuns(const platform::RegistryWriteError& error) {
    if (error.serverLauncher().empty()) return "the Wine program in this prefix";
    return "Wine's server of " + error.serverLauncher();
}

// The player's step after a refused write. The warning says what kept the value out (a running
// Wine server, a missing user.reg...) and how to mend it for another run; the launcher's own
// setting, which the player pastes into it, works at once and while the server runs.
std::string RefusedWriteFix(const platform::RegistryWriteError& error,
                            const wine::LauncherPart& launcher) {
    if (error.cause() != platform::RegistryWriteCause::ServerRunning)
        return "Fix what the warning above says and run the installer again; or: " +
               launcher.registryFix;
    return "Once " + WhatRuns(error) +
           " has ended, as the warning above says, run the installer again; or, without "
           "ending it: " +
           launcher.registryFix;
}

// Sets the per-program value, or says why not. Returns the player's step when it was not set
// though it was due ("" when it was set).
std::string SetGameOverride(const Registry& at, const wine::LauncherPart& launcher,
                            InstallFlags flags, wine::RegistryOverrides& registry, HtmlLog& log) {
    if ((flags & SkipDllOverrideFlag) != 0) {
        log.Info("Not setting " + OverrideText(at) + " (--no-dll-override).");
        return launcher.registryFix;
    }
    if (IsSimulated(flags)) {
        log.Notice("Simulate: Would set " + OverrideText(at) + ".");
        registry.perProgramSetBy = "a real installation would set";
    } else {
        try {
            at.machine.SetUserStringValue(GameOverridesKey(), ModuleName(), GameDllOverrideValue);
        } catch (const platform::RegistryWriteError& error) {
            log.Warning("Could not set " + OverrideText(at) + ": " + error.what());
            return RefusedWriteFix(error, launcher);
        }
        log.Info("The installer set " + OverrideText(at) +
                 ", so that Wine loads the game's own d3d11.dll first, for this game alone.");
        registry.perProgramSetBy = "the installer set";
    }
    GameValue(registry).perProgram = GameDllOverrideValue;
    return {};
}

const char* Opening(wine::Loads loads) {
    switch (loads) {
        case wine::Loads::Yes: return "The game will load the mod's d3d11.dll:";
        case wine::Loads::No: return "The game will not load the mod's d3d11.dll:";
        default: return "It cannot be told whether the game will load the mod's d3d11.dll:";
    }
}

void LogVerdict(const wine::LoadVerdict& verdict, HtmlLog& log) {
    std::string line = std::string(Opening(verdict.loads)) + " " + verdict.reason + ".";
    if (!verdict.fix.empty()) line += " " + verdict.fix;
    if (verdict.loads == wine::Loads::Yes) log.Info(line);
    if (verdict.loads == wine::Loads::No) log.Warning(line);
    if (verdict.loads == wine::Loads::Unknown) log.Notice(line);
}

void SetAndReport(const Registry& at, const wine::LauncherPart& launcher,
                  const fs::path& installDir, InstallFlags flags, HtmlLog& log) {
    wine::RegistryOverrides registry = GameRegistryValues(at, installDir);
    std::string unsetFix;
    if (OverrideNeeded(at, launcher, registry))
        unsetFix = SetGameOverride(at, launcher, flags, registry, log);
    wine::LoadVerdict verdict = wine::DecideLoadOrder(launcher, registry, GameRegistryNames());
    if (!unsetFix.empty() && verdict.loads != wine::Loads::Yes) verdict.fix = unsetFix;
    LogVerdict(verdict, log);
}

// How the player removes the game's value by hand.
std::string RemovalByHand() {
    return wine::WineRegCommand("HKCU\\" + GameOverridesKey(), ModuleName(), std::nullopt) +
           ", or with regedit.";
}

void Remove(const Registry& at, InstallFlags flags, bool anotherDllStays, HtmlLog& log) {
    if (OverrideValue(at.machine, GameOverridesKey(), ModuleName()) !=
        std::optional<std::string>(GameDllOverrideValue))
        return;
    if (anotherDllStays) {
        log.Info("Kept " + OverrideText(at) +
                 ": the d3d11.dll in the game's Game\\Bin folder is another program's, which "
                 "Wine loads only with it. If that program does not need it, remove it: " +
                 RemovalByHand());
        return;
    }
    if (IsSimulated(flags)) {
        log.Notice("Simulate: Would remove " + OverrideText(at) + ".");
        return;
    }
    try {
        at.machine.DeleteUserValue(GameOverridesKey(), ModuleName());
        log.Info("Removed " + OverrideText(at) + ".");
    } catch (const platform::RegistryWriteError& error) {
        const std::string closed = error.cause() == platform::RegistryWriteCause::ServerRunning
                                       ? WhatRuns(error) + " has ended"
                                       : "the game's launcher is closed";
        log.Warning("Left " + OverrideText(at) + " in place: " + error.what() + " Remove it once " +
                    closed + ": " + RemovalByHand());
    }
}

}  // namespace

std::optional<std::string> OverrideValue(const platform::Platform& machine, const std::string& key,
                                         const std::string& name) {
    const std::optional<std::string> bytes =
        machine.ReadRegistryValue(platform::RegistryHive::CurrentUser, platform::RegistryView::Own,
                                  key, name, WineOverrideValueBytes);
    if (!bytes) return std::nullopt;
    try {
        return Utf8FromRegistryText(*bytes);
    } catch (const std::exception&) {
        return std::string("?");  // text that names no order: Wine's own reading disables it
    }
}

void SetAndReportGameLoadOrder(platform::Platform& machine, const GamePrefix& prefix,
                               const fs::path& installDir, InstallFlags flags, HtmlLog& log) {
    if (!machine.IsWine()) return;
    try {
        SetAndReport({machine, GameRegistryPlace(prefix)}, GameLauncherPart(machine, prefix),
                     installDir, flags, log);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        log.Warning("Could not tell whether the game will load the mod's d3d11.dll: " +
                    std::string(error.what()));
    }
}

void RemoveGameDllOverride(platform::Platform& machine, const GamePrefix& prefix,
                           InstallFlags flags, bool anotherDllStays, HtmlLog& log) {
    if (!machine.IsWine() || (flags & SkipDllOverrideFlag) != 0) return;
    const Registry at{machine, GameRegistryPlace(prefix)};
    try {
        Remove(at, flags, anotherDllStays, log);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        log.Warning("Could not look at " + OverrideText(at) + ": " + std::string(error.what()));
    }
}
