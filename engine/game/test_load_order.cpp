/*
 * Turns the overrides that Wine applies to the installer into one error line once a test load has
 * failed. ExplainFailedModDllLoad gathers them, DisabledModDllExplanation finds the setting that
 * decides, and the helpers word the cause and the remedy. The load itself is not checked here, so
 * the call belongs after its failure.
 */
#include "game/test_load_order.h"

#include "html_log.h"
#include "text/quoting.h"
#include "wine/dll_load_order.h"

namespace {

const char* const ModuleName = "d3d11";

const char* const Opening =
    "Wine's load order keeps every d3d11.dll out of the installer, the mod's too, so it could "
    "not be test-loaded: ";

bool IsOwnName(const std::string& name) { return name == ModuleName; }

// A name as a value of wine reg's /v: quoted where it is more than the DLL's own name.
std::string ValueArgument(const std::string& name) { return IsOwnName(name) ? name : Quoted(name); }

// Which programs a global value of `name` disables d3d11 in.
std::string GlobalWhom(const std::string& name) {
    if (IsOwnName(name)) return "every program without a value of its own, the game too";
    // front() needs a name that is not empty. "*d3d11" ends here, while a whole path such as
    // "C:\Game\d3d11" goes on to the last line, because it stands for one file.
    if (name.front() == '*')
        return "every program without a value " + Quoted(name) + " of its own, the game too";
    return "every program that loads that file";
}

// The line for a registry value of `name` under `key` (below HKEY_CURRENT_USER) that disables
// d3d11.
std::string RegistryExplanation(const std::string& kind, const std::string& key,
                                const std::string& name, const std::string& value,
                                const std::string& whom) {
    const std::string shownKey = "HKCU\\" + key;
    // Opening is a plain pointer, so one side of the first + must be a std::string for the texts
    // to join.
    return Opening + std::string("the prefix's ") + kind + " value " + shownKey + " " +
           Quoted(name) + " is " + Quoted(value) + ", which disables d3d11 in " + whom +
           ". Delete that value (wine reg delete " + Quoted(shownKey) + " /v " +
           ValueArgument(name) +
           " /f, with WINEPREFIX naming the prefix) and run the installer "
           "again.";
}

std::string EnvironmentExplanation(const std::string& environment, const std::string& name) {
    const std::string as = IsOwnName(name) ? "" : " as " + Quoted(name);
    // In Wine's notation "n,b" tries a native DLL first and then the builtin one, so the mod's
    // copy may load.
    return Opening + std::string("the WINEDLLOVERRIDES that the installer was started with (") +
           Quoted(environment) + ") disables d3d11" + as +
           ". Start the installer with a WINEDLLOVERRIDES that does not name " + name +
           ", or names it " + name + "=n,b.";
}

// The explanation when `order`, the one that decided, disables the DLL.
std::optional<std::string> IfDisabled(wine::LoadOrder order, const std::string& line) {
    // The caller returns this nullopt as its final answer: a deciding setting that lets a copy
    // load ends the search.
    if (order != wine::LoadOrder::Disabled) return std::nullopt;
    return line;
}

}  // namespace

std::optional<std::string> DisabledModDllExplanation(const OwnDllOverrides& overrides) {
    for (const wine::NamedOverrides& value : overrides.names) {
        if (overrides.environment) {
            // A WINEDLLOVERRIDES without this name decides nothing, and the registry values of the
            // same name come next, before any later name. With "*d3d11" listed before "d3d11", a
            // global "*d3d11" of "native" wins over a per-program "d3d11" that disables it, and
            // the result is nullopt.
            if (const std::optional<wine::LoadOrder> order =
                    wine::OverrideIn(*overrides.environment, value.name))
                return IfDisabled(*order,
                                  EnvironmentExplanation(*overrides.environment, value.name));
        }
        if (value.perProgram) {
            return IfDisabled(
                wine::ParseLoadOrder(*value.perProgram),
                RegistryExplanation("per-program", wine::AppDllOverridesKey(overrides.program),
                                    value.name, *value.perProgram, "the installer"));
        }
        if (value.global) {
            return IfDisabled(wine::ParseLoadOrder(*value.global),
                              RegistryExplanation("global", wine::DllOverridesKey, value.name,
                                                  *value.global, GlobalWhom(value.name)));
        }
    }
    return std::nullopt;
}

void ExplainFailedModDllLoad(platform::Platform& machine, const std::filesystem::path& dll,
                             HtmlLog& log) {
    const std::optional<OwnDllOverrides> overrides = OwnDllOverridesUnderWine(machine, dll);
    if (!overrides) return;
    // The load may have failed for another reason, and then nothing is logged here.
    if (const std::optional<std::string> line = DisabledModDllExplanation(*overrides))
        log.Error(*line);
}
