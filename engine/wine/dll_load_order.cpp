/*
 * Decides from text alone whether a program gets its own copy of a DLL or Wine's. DecideLoadOrder
 * runs EnvironmentVerdict on the launcher's configurations, which calls LookUp; LookUp takes the
 * names in turn and, for each, asks the environment, the per-program value and the global value,
 * stopping at the first that is set. ParseLoadOrder reads the order text found there and VerdictOf
 * turns it into a LoadVerdict. No state is kept between calls.
 */
#include "wine/dll_load_order.h"

#include <algorithm>

#include "text/ascii_case.h"
#include "text/quoting.h"

namespace wine {
namespace {

// Serves both the names before '=' and the words of an order, so "n b" reads like "n,b".
constexpr const char* WordSeparators = ", \t";

// The module name of an override entry: ".dll" at its end, in any case, is not part of it.
std::string ModuleName(const std::string& name) {
    // Lowering first lets the ".dll" test and the callers' plain == ignore case. A leading "*"
    // stays, so "*d3d11" and "d3d11" remain different names.
    std::string lowered = LowerAsciiText(name);
    const std::size_t dot = lowered.rfind('.');
    // Comparing from the last dot to the end strips one ending at most: "D3D11.DLL" becomes
    // "d3d11", while "a.dll.b" keeps its dots.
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
        // For the last word find_first_of returns npos, which std::min turns into the text's size,
        // so the loop ends after it.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Whether the module's order in the entry "names=order" is set, and to what.
std::optional<LoadOrder> EntryOrder(const std::string& entry, const std::string& module) {
    // "d3d11,dxgi=n,b" splits into two names and the order "n,b". With nothing after the '=', as
    // in "d3d11=", the result is Disabled, which is not the same as nullopt.
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) return std::nullopt;
    for (const std::string& name : Words(entry.substr(0, equals), WordSeparators)) {
        // `module` must already be in ModuleName's form, since only the entry's name is normalised
        // here; OverrideIn sees to that.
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
    // Callers pass a step whatever the order is; it is dropped when the program's own copy comes
    // first.
    if (verdict.loads == Loads::No) verdict.fix = fix;
    return verdict;
}

// The names to look up: the registry's, else the module's own name alone.
std::vector<NamedOverrides> NamesOf(const RegistryOverrides& registry, const RegistryNames& names) {
    if (!registry.names.empty()) return registry.names;
    // This entry has neither registry value, so the environment or Wine's default decides for it.
    return {NamedOverrides{names.value, {}, {}}};
}

// False for a full path and for "*d3d11" when the module is d3d11. Callers use it to choose which
// value the player has to change.
bool IsModuleName(const std::string& name, const RegistryNames& names) {
    return ModuleName(name) == ModuleName(names.value);
}

// How the player changes a value of another name than the module's own, which Wine reads
// first: set it so that the program's own DLL comes first, or remove it.
std::string EarlierValueFix(const std::string& key, const std::string& name) {
    // The name is quoted here because it may be a path with spaces or begin with "*", and
    // WineRegCommand inserts a value's name as it is.
    return "Set that value to native,builtin or remove it: " +
           WineRegCommand(key, Quoted(name), std::nullopt) + ".";
}

// The per-program value of `name` as the verdict's reason and the player's step.
LoadVerdict PerProgramVerdict(const NamedOverrides& value, const RegistryOverrides& registry,
                              const RegistryNames& names) {
    // value.perProgram must be set; LookUp tests it before the call.
    const bool own = IsModuleName(value.name, names);
    if (own && !registry.perProgramSetBy.empty())
        return VerdictOf(ParseLoadOrder(*value.perProgram),
                         registry.perProgramSetBy + " the game's own override above", {});
    const std::string reason = "the prefix's per-program value " + names.perProgramKey + " " +
                               Quoted(value.name) + " is " + Quoted(*value.perProgram);
    if (!own)
        return VerdictOf(ParseLoadOrder(*value.perProgram), reason,
                         EarlierValueFix(names.perProgramKey, value.name));
    return VerdictOf(
        ParseLoadOrder(*value.perProgram), reason,
        "Set that value to native,builtin: " +
            WineRegCommand(names.perProgramKey, names.value, std::string("native,builtin")) + ".");
}

// value.global must be set. For the module's own name the launcher's setting is the step, because
// the environment is asked before the global value. A value under an earlier name would still beat
// that setting, so there the value itself has to change.
LoadVerdict GlobalVerdict(const LauncherPart& launcher, const NamedOverrides& value,
                          const RegistryNames& names) {
    return VerdictOf(ParseLoadOrder(*value.global),
                     "the prefix's global value " + names.globalKey + " " + Quoted(value.name) +
                         " is " + Quoted(*value.global),
                     IsModuleName(value.name, names)
                         ? launcher.registryFix
                         : EarlierValueFix(names.globalKey, value.name));
}

// Builtin gives Loads::No, so the launcher's registryFix ends up in the verdict.
LoadVerdict DefaultVerdict(const LauncherPart& launcher, const RegistryNames& names) {
    return VerdictOf(LoadOrder::Builtin,
                     "nothing in " + launcher.settings + " or the prefix's registry sets " +
                         names.value + ", so Wine loads its own built-in " + names.value +
                         ".dll first",
                     launcher.registryFix);
}

// Where a value that Wine reads first keeps the installer's own value from counting, the
// verdict says so.
void NoteEarlierValue(LoadVerdict& verdict, const std::string& name,
                      const RegistryOverrides& registry, const RegistryNames& names) {
    if (registry.perProgramSetBy.empty()) return;
    verdict.reason += " (Wine reads " + Quoted(name) + " before the per-program value " +
                      Quoted(names.value) + " that " + registry.perProgramSetBy + ")";
}

// Wine's lookup in one configuration (`environment`, nullptr for the registry alone): each
// name in turn in the environment, the per-program key and the global key.
LoadVerdict LookUp(const LauncherPart& launcher, const LaunchEnvironment* environment,
                   const RegistryOverrides& registry, const RegistryNames& names) {
    // The outer loop runs over names, not sources, so a registry value of an earlier name beats an
    // environment entry for a later one: with "*d3d11" globally set to "builtin" and "d3d11=n" in
    // the environment, the global value decides.
    for (const NamedOverrides& value : NamesOf(registry, names)) {
        const bool own = IsModuleName(value.name, names);
        if (const OverrideSetting* setting =
                environment ? DecidingSetting(*environment, value.name) : nullptr) {
            // The optional holds a value here, because DecidingSetting returns a setting only when
            // OverrideIn finds the name in it.
            LoadVerdict verdict =
                VerdictOf(*OverrideIn(setting->overrides, value.name),
                          setting->reason + (own ? "" : " as " + Quoted(value.name)), setting->fix);
            if (!own) NoteEarlierValue(verdict, value.name, registry, names);
            return verdict;
        }
        if (value.perProgram) {
            LoadVerdict verdict = PerProgramVerdict(value, registry, names);
            if (!own) NoteEarlierValue(verdict, value.name, registry, names);
            return verdict;
        }
        if (value.global) {
            LoadVerdict verdict = GlobalVerdict(launcher, value, names);
            if (!own) NoteEarlierValue(verdict, value.name, registry, names);
            return verdict;
        }
    }
    return DefaultVerdict(launcher, names);
}

// The verdict of one configuration, with the note of a configuration that leaves the module
// to the registry.
LoadVerdict EnvironmentVerdict(const LauncherPart& launcher, const LaunchEnvironment& environment,
                               const RegistryOverrides& registry, const RegistryNames& names) {
    LoadVerdict verdict = LookUp(launcher, &environment, registry, names);
    // The note explains why the environment is silent, so it is left out as soon as one of the
    // names is found there, even if a registry value decided.
    bool named = false;
    for (const NamedOverrides& value : NamesOf(registry, names))
        named = named || DecidingSetting(environment, value.name) != nullptr;
    if (!named && !environment.note.empty())
        verdict.reason = environment.note + "; " + verdict.reason;
    return verdict;
}

// Reason and fix are not compared, so configurations that reach the same result through different
// settings still agree.
bool SameOutcome(const LoadVerdict& a, const LoadVerdict& b) {
    return a.loads == b.loads && a.disabled == b.disabled;
}

}  // namespace

const char* const NativeFirstOrder = "n,b";

std::string NativeFirstEntry(const std::string& module) { return module + "=" + NativeFirstOrder; }

// Without `data` the /d part is left out and the value is deleted. /f keeps reg from asking for
// confirmation. `value` and `data` are inserted unquoted, so the caller quotes what needs it.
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

// Disabled doubles as "no n or b word seen yet". "n,b" goes to Native and then returns
// NativeBuiltin, "n,n" stays Native, and "x,b" gives Builtin because other words are skipped.
LoadOrder ParseLoadOrder(const std::string& text) {
    LoadOrder order = LoadOrder::Disabled;
    for (const std::string& word : Words(text, WordSeparators)) {
        // Words leaves out empty words, so word[0] exists.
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
        // Entries for other modules leave the order alone: "d3d11=b;dxgi=n" keeps Builtin for
        // d3d11, while "d3d11=b;d3d11=n" ends at Native.
        if (std::optional<LoadOrder> set = EntryOrder(entry, wanted)) order = set;
    }
    return order;
}

// The pointer refers to an element of environment.settings and holds while that vector lives
// unchanged.
const OverrideSetting* DecidingSetting(const LaunchEnvironment& environment,
                                       const std::string& module) {
    const OverrideSetting* deciding = nullptr;
    for (const OverrideSetting& setting : environment.settings) {
        if (OverrideIn(setting.overrides, module)) deciding = &setting;
    }
    return deciding;
}

bool EnvironmentDecides(const LauncherPart& launcher, const std::vector<std::string>& names) {
    // std::all_of is true for an empty range, so without this test unknown environments would
    // count as deciding.
    if (launcher.environments.empty()) return false;
    return std::all_of(launcher.environments.begin(), launcher.environments.end(),
                       [&](const LaunchEnvironment& environment) {
                           return std::any_of(
                               names.begin(), names.end(), [&](const std::string& name) {
                                   return DecidingSetting(environment, name) != nullptr;
                               });
                       });
}

std::vector<std::string> LoadOrderNames(const std::string& windowsPath) {
    std::string path = windowsPath.rfind("\\??\\", 0) == 0 ? windowsPath.substr(4) : windowsPath;
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && LowerAsciiText(path.substr(dot)) == ".dll") path.erase(dot);
    // For C:\Bin\d3d11.dll the path is now C:\Bin\d3d11, the last separator is at 6 and base
    // becomes 7, which leaves d3d11. C:d3d11.dll has no separator, so base stays 2, just past the
    // drive.
    std::size_t base = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string::npos && separator + 1 > base) base = separator + 1;
    const std::string name = path.substr(base);
    if (base == 0) return {name, "*" + name};
    return {path, "*" + name, name};
}

LoadVerdict DecideLoadOrder(const LauncherPart& launcher, const RegistryOverrides& registry,
                            const RegistryNames& names) {
    // Loads stays Unknown and fix stays empty; the registry lookup lends its reason alone.
    if (launcher.environments.empty()) {
        LoadVerdict verdict;
        verdict.reason = launcher.unknownReason + "; unless " + launcher.launcher + " sets " +
                         names.value + " itself, " +
                         LookUp(launcher, nullptr, registry, names).reason;
        return verdict;
    }
    const LoadVerdict first =
        EnvironmentVerdict(launcher, launcher.environments.front(), registry, names);
    // The first configuration is also compared with itself, which changes nothing. One difference
    // is enough to leave Loads at Unknown, with both reasons quoted and no fix.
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
