/*
 * Finds the bottles of Bottles and turns a bottle's settings file into the DLL overrides its games
 * start with. BottlesPart reads the text, BottlesEnvironment parses it, and the result goes into a
 * LauncherPart next to the fix to show. The order of appending matters: the value of the
 * environment variable goes first and the bottle's own overrides after it, since the later one
 * wins. DXVK yields only a note, not a setting.
 */
#include "wine/launchers/bottles.h"

#include "text/whole_file.h"
#include "wine/launchers/launchers.h"
#include "wine/launchers/yaml_settings.h"

namespace fs = std::filesystem;

namespace wine {

std::vector<fs::path> BottlesPrefixFolders(const LauncherHome& where) {
    std::vector<fs::path> folders;
    // A dataHome that is set moves only the native folder; the Flatpak one stays below the home
    // folder.
    for (const fs::path& folder :
         {DataFolder(where) / "bottles/bottles",
          where.home / ".var/app" / BottlesFlatpakApp / "data/bottles/bottles"}) {
        const std::vector<fs::path> found = SubfoldersOf(folder);
        folders.insert(folders.end(), found.begin(), found.end());
    }
    return folders;
}

std::optional<LaunchEnvironment> BottlesEnvironment(const std::string& yamlText,
                                                    const std::string& module) {
    try {
        const YAML::Node bottle = YAML::Load(yamlText);
        // Empty text loads as a null node, not a map, so it gives nullopt rather than an
        // environment without overrides.
        if (!bottle.IsMap()) return std::nullopt;
        LaunchEnvironment launch;
        Environment variables;
        if (const auto value = OverridesVariable(bottle["Environment_Variables"]))
            variables["WINEDLLOVERRIDES"] = *value;
        AddPlayersOverrides(launch, variables, "the bottle's environment variables in Bottles",
                            "In Bottles, in the bottle's Environment Variables", module);
        // DXVK is no part of the environment: Bottles sets the prefix's global value of each
        // DLL that DXVK provides to native,builtin when it installs DXVK, and the registry
        // that the verdict reads holds it.
        const YAML::Node parameters = bottle["Parameters"];
        // The first test guards the second: a key missing from a const yaml-cpp node gives an
        // invalid node, whose IsMap() throws, and the catch below would then give up the whole
        // bottle.
        if (parameters && parameters.IsMap() && Switch(parameters["dxvk"], false)) {
            launch.note = "Bottles' DXVK for the bottle is the prefix's global value of " + module;
        } else {
            launch.note = "DXVK is switched off for the bottle in Bottles";
        }
        const std::string overrides = OverridesOfMap(bottle["DLL_Overrides"]);
        if (!overrides.empty()) {
            launch.settings.push_back(
                {overrides, "the bottle's DLL overrides in Bottles set " + module,
                 "In Bottles, set " + module +
                     " to Native, then Builtin among the bottle's DLL overrides (Settings, "
                     "Advanced, DLL Overrides), or remove it."});
        }
        return launch;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LauncherPart BottlesPart(const fs::path& root, const std::string& module) {
    LauncherPart part{LauncherName(Launcher::Bottles),
                      {},
                      {},
                      "In Bottles, add the DLL override " + module +
                          " as Native, then Builtin to the bottle (Settings, Advanced, DLL "
                          "Overrides).",
                      "Bottles's settings"};
    const std::optional<std::string> text =
        ReadWholeFile(root / "bottle.yml", MaxLauncherFileBytes);
    // A file that cannot be read and one that does not parse both end as nullopt here and so share
    // one reason.
    std::optional<LaunchEnvironment> environment =
        text ? BottlesEnvironment(*text, module) : std::nullopt;
    if (!environment) return UnknownPart(part, "the bottle's bottle.yml cannot be read");
    part.environments.push_back(std::move(*environment));
    return part;
}

}  // namespace wine
