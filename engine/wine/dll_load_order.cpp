#include "wine/dll_load_order.h"

#include <algorithm>

#include "text/ascii_case.h"
#include "text/quoting.h"

namespace wine {
namespace {

constexpr const char* WordSeparators = ", \t";

// The module name of an override entry: ".dll" at its end, in any case, is not part of it.
std::string ModuleName(const std::string& name) {
    std::string lowered = LowerAsciiText(name);
    const std::size_t dot = lowered.rfind('.');
    if (dot != std::string::npos && lowered.compare(dot, std::string::npos, ".dll") == 0)
        lowered.erase(dot);
    return lowered;
}

// The words of `text` between `separators`, empty ones left out.
std::vector<std::string> Words(const std::string& text, const char* separators) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        at = text.find_first_not_of(separators, at);
        if (at == std::string::npos) break;
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Whether the module's order in the entry "names=order" is set, and to what.
std::optional<LoadOrder> EntryOrder(const std::string& entry, const std::string& module) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) return std::nullopt;
    for (const std::string& name : Words(entry.substr(0, equals), WordSeparators)) {
        if (ModuleName(name) == module) return ParseLoadOrder(entry.substr(equals + 1));
    }
    return std::nullopt;
}

// What a decided order means for the program, after the reason that decided it.
LoadVerdict VerdictOf(LoadOrder order, std::string reason, const std::string& fix) {
    LoadVerdict verdict;
    verdict.loads = NativeFirst(order) ? Loads::Yes : Loads::No;
    verdict.disabled = order == LoadOrder::Disabled;
    verdict.reason = std::move(reason);
    if (verdict.disabled) verdict.reason += ", which disables it: the game itself will not start";
    if (verdict.loads == Loads::No) verdict.fix = fix;
    return verdict;
}

// The registry's word when no launcher setting names the module.
LoadVerdict RegistryVerdict(const LauncherPart& launcher, const RegistryOverrides& registry,
                            const RegistryNames& names) {
    if (registry.perProgram && !registry.perProgramSetBy.empty()) {
        return VerdictOf(ParseLoadOrder(*registry.perProgram),
                         registry.perProgramSetBy + " the prefix's per-program value " +
                             names.perProgramKey + " " + Quoted(names.value) + " to " +
                             Quoted(*registry.perProgram),
                         {});
    }
    if (registry.perProgram) {
        return VerdictOf(
            ParseLoadOrder(*registry.perProgram),
            "the prefix's per-program value " + names.perProgramKey + " " + Quoted(names.value) +
                " is " + Quoted(*registry.perProgram),
            "Set that value to native,builtin: " +
                WineRegCommand(names.perProgramKey, names.value, std::string("native,builtin")) +
                ".");
    }
    if (registry.global) {
        return VerdictOf(ParseLoadOrder(*registry.global),
                         "the prefix's global value " + names.globalKey + " " +
                             Quoted(names.value) + " is " + Quoted(*registry.global),
                         launcher.registryFix);
    }
    return VerdictOf(LoadOrder::Builtin,
                     "nothing in " + launcher.settings + " or the prefix's registry sets " +
                         names.value + ", so Wine loads its own built-in " + names.value +
                         ".dll first",
                     launcher.registryFix);
}

// The verdict of one configuration: its deciding setting, else the registry's word.
LoadVerdict EnvironmentVerdict(const LauncherPart& launcher, const LaunchEnvironment& environment,
                               const RegistryOverrides& registry, const RegistryNames& names) {
    if (const OverrideSetting* setting = DecidingSetting(environment, names.value)) {
        return VerdictOf(*OverrideIn(setting->overrides, names.value), setting->reason,
                         setting->fix);
    }
    LoadVerdict verdict = RegistryVerdict(launcher, registry, names);
    if (!environment.note.empty()) verdict.reason = environment.note + "; " + verdict.reason;
    return verdict;
}

bool SameOutcome(const LoadVerdict& a, const LoadVerdict& b) {
    return a.loads == b.loads && a.disabled == b.disabled;
}

}  // namespace

const char* const NativeFirstOrder = "n,b";

std::string NativeFirstEntry(const std::string& module) { return module + "=" + NativeFirstOrder; }

std::string WineRegCommand(const std::string& key, const std::string& value,
                           const std::optional<std::string>& data) {
    return std::string("wine reg ") + (data ? "add" : "delete") + " " + Quoted(key) + " /v " +
           value + (data ? " /d " + *data : std::string()) +
           " /f (with WINEPREFIX naming the prefix)";
}

const char* const DllOverridesKey = "Software\\Wine\\DllOverrides";

std::string AppDllOverridesKey(const std::string& program) {
    return "Software\\Wine\\AppDefaults\\" + program + "\\DllOverrides";
}

LoadOrder ParseLoadOrder(const std::string& text) {
    LoadOrder order = LoadOrder::Disabled;
    for (const std::string& word : Words(text, WordSeparators)) {
        const char first = LowerAscii(word[0]);
        if (first == 'n') {
            if (order == LoadOrder::Disabled) order = LoadOrder::Native;
            if (order == LoadOrder::Builtin) return LoadOrder::BuiltinNative;
        } else if (first == 'b') {
            if (order == LoadOrder::Disabled) order = LoadOrder::Builtin;
            if (order == LoadOrder::Native) return LoadOrder::NativeBuiltin;
        }
    }
    return order;
}

bool NativeFirst(LoadOrder order) {
    return order == LoadOrder::Native || order == LoadOrder::NativeBuiltin;
}

std::optional<LoadOrder> OverrideIn(const std::string& overrides, const std::string& module) {
    const std::string wanted = ModuleName(module);
    std::optional<LoadOrder> order;
    for (const std::string& entry : Words(overrides, ";")) {
        if (std::optional<LoadOrder> set = EntryOrder(entry, wanted)) order = set;
    }
    return order;
}

const OverrideSetting* DecidingSetting(const LaunchEnvironment& environment,
                                       const std::string& module) {
    const OverrideSetting* deciding = nullptr;
    for (const OverrideSetting& setting : environment.settings) {
        if (OverrideIn(setting.overrides, module)) deciding = &setting;
    }
    return deciding;
}

bool EnvironmentDecides(const LauncherPart& launcher, const std::string& module) {
    if (launcher.environments.empty()) return false;
    return std::all_of(launcher.environments.begin(), launcher.environments.end(),
                       [&](const LaunchEnvironment& environment) {
                           return DecidingSetting(environment, module) != nullptr;
                       });
}

LoadVerdict DecideLoadOrder(const LauncherPart& launcher, const RegistryOverrides& registry,
                            const RegistryNames& names) {
    if (launcher.environments.empty()) {
        LoadVerdict verdict;
        verdict.reason = launcher.unknownReason + "; unless " + launcher.launcher + " sets " +
                         names.value + " itself, " +
                         RegistryVerdict(launcher, registry, names).reason;
        return verdict;
    }
    const LoadVerdict first =
        EnvironmentVerdict(launcher, launcher.environments.front(), registry, names);
    for (const LaunchEnvironment& environment : launcher.environments) {
        const LoadVerdict other = EnvironmentVerdict(launcher, environment, registry, names);
        if (SameOutcome(first, other)) continue;
        LoadVerdict verdict;
        verdict.reason = "the game's settings in " + launcher.launcher +
                         " differ: " + first.reason + "; but " + other.reason;
        return verdict;
    }
    return first;
}

}  // namespace wine
