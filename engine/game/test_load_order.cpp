#include "game/test_load_order.h"

#include "html_log.h"
#include "text/quoting.h"
#include "wine/dll_load_order.h"

namespace {

const char* const ModuleName = "d3d11";

const char* const Opening =
    "Wine's load order keeps every d3d11.dll out of the installer, the mod's too, so it could "
    "not be test-loaded: ";

// The line for a registry value under `key` (below HKEY_CURRENT_USER) that disables d3d11.
std::string RegistryExplanation(const std::string& kind, const std::string& key,
                                const std::string& value, const std::string& whom) {
    const std::string shownKey = "HKCU\\" + key;
    return Opening + std::string("the prefix's ") + kind + " value " + shownKey + " " +
           Quoted(ModuleName) + " is " + Quoted(value) + ", which disables d3d11 in " + whom +
           ". Delete that value (wine reg delete " + Quoted(shownKey) + " /v " + ModuleName +
           " /f, with WINEPREFIX naming the prefix) and run the installer again.";
}

bool Disables(const std::optional<std::string>& value) {
    return wine::ParseLoadOrder(*value) == wine::LoadOrder::Disabled;
}

}  // namespace

std::optional<std::string> DisabledModDllExplanation(const OwnDllOverrides& overrides) {
    if (overrides.environment) {
        if (const std::optional<wine::LoadOrder> order =
                wine::OverrideIn(*overrides.environment, ModuleName)) {
            if (*order != wine::LoadOrder::Disabled) return std::nullopt;
            return Opening +
                   std::string(
                       "the WINEDLLOVERRIDES that the installer was started "
                       "with (") +
                   Quoted(*overrides.environment) +
                   ") disables d3d11. Start the installer with a WINEDLLOVERRIDES that does not "
                   "name d3d11, or names it d3d11=n,b.";
        }
    }
    if (overrides.perProgram) {
        if (!Disables(overrides.perProgram)) return std::nullopt;
        return RegistryExplanation("per-program", wine::AppDllOverridesKey(overrides.program),
                                   *overrides.perProgram, "the installer");
    }
    if (overrides.global && Disables(overrides.global)) {
        return RegistryExplanation("global", wine::DllOverridesKey, *overrides.global,
                                   "every program without a value of its own, the game too");
    }
    return std::nullopt;
}

void ExplainFailedModDllLoad(platform::Platform& machine, HtmlLog& log) {
    const std::optional<OwnDllOverrides> overrides = OwnDllOverridesUnderWine(machine);
    if (!overrides) return;
    if (const std::optional<std::string> line = DisabledModDllExplanation(*overrides))
        log.Error(*line);
}
