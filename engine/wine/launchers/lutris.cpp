#include "wine/launchers/lutris.h"

#include "text/whole_file.h"
#include "wine/launchers/launchers.h"
#include "wine/launchers/yaml_settings.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The section `name` of a YAML file's top-level map; an undefined node when there is none.
YAML::Node Section(const YAML::Node& file, const char* name) {
    if (!file.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    return file[name];
}

// The "wine:" option `name` of the game file, else the runner file's.
YAML::Node WineOption(const YAML::Node& game, const YAML::Node& runner, const char* name) {
    const YAML::Node own = Section(game, "wine");
    if (own && own.IsMap() && own[name]) return own[name];
    const YAML::Node inherited = Section(runner, "wine");
    if (inherited && inherited.IsMap()) return inherited[name];
    return YAML::Node(YAML::NodeType::Undefined);
}

// The runner file's text as YAML; a missing or broken file counts as none, as Lutris then
// uses its defaults.
YAML::Node RunnerNode(const std::string& runnerYaml) {
    try {
        return YAML::Load(runnerYaml);
    } catch (const std::exception&) {
        return YAML::Node();
    }
}

// The runner file beside a Lutris games folder, <lutris>/runners/wine.yml, as YAML.
YAML::Node RunnerOfGamesFolder(const fs::path& gamesFolder) {
    const fs::path runner = gamesFolder.parent_path() / "runners" / "wine.yml";
    return RunnerNode(ReadWholeFile(runner, MaxLauncherFileBytes).value_or(std::string()));
}

// The folder that the parsed game file `file` names as its prefix.
std::optional<fs::path> PrefixNamedBy(const YAML::Node& file, const fs::path& home) {
    if (!file.IsMap()) return std::nullopt;
    const YAML::Node game = file["game"];
    if (!game.IsMap()) return std::nullopt;
    const YAML::Node prefix = game["prefix"];
    if (!prefix.IsScalar()) return std::nullopt;
    return LauncherFolder(prefix.as<std::string>(), home);
}

std::optional<LutrisSettings> SettingsOf(const YAML::Node& game, const YAML::Node& runner) {
    try {
        LutrisSettings settings;
        const YAML::Node system = Section(game, "system");
        if (system && system.IsMap()) settings.playersOverrides = OverridesVariable(system["env"]);
        settings.dxvk = Switch(WineOption(game, runner, "dxvk"), true);
        settings.overrides = OverridesOfMap(WineOption(game, runner, "overrides"));
        return settings;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LaunchEnvironment EnvironmentOf(const LutrisSettings& settings, const std::string& module) {
    LaunchEnvironment launch;
    Environment variables;
    if (settings.playersOverrides) variables["WINEDLLOVERRIDES"] = *settings.playersOverrides;
    AddPlayersOverrides(launch, variables, "the game's environment variables in Lutris",
                        "In Lutris, in the game's System options, Environment variables", module);
    if (settings.dxvk) {
        launch.settings.push_back(DxvkSetting("Lutris uses DXVK for the game", module));
    } else {
        launch.note = "DXVK is switched off for the game in Lutris";
    }
    if (OverrideIn(settings.overrides, module)) {
        launch.settings.push_back({settings.overrides,
                                   "Lutris' DLL overrides of the game set " + module,
                                   "In Lutris, set " + module + " to " + NativeFirstOrder +
                                       " among the game's DLL overrides (Configure, Runner "
                                       "options), or remove it."});
    }
    return launch;
}

}  // namespace

std::vector<LutrisGame> ReadLutrisGames(const LauncherHome& where) {
    const fs::path flatpak = where.home / ".var/app" / LutrisFlatpakApp;
    std::vector<LutrisGame> games;
    for (const fs::path& folder :
         {DataFolder(where) / "lutris/games", ConfigFolder(where) / "lutris/games",
          flatpak / "data/lutris/games", flatpak / "config/lutris/games"}) {
        const std::vector<fs::path> files = FilesEndingWith(folder, ".yml");
        if (files.empty()) continue;
        const YAML::Node runner = RunnerOfGamesFolder(folder);
        for (const fs::path& file : files) {
            const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
            if (!text) continue;
            LutrisGame game{file, std::nullopt, std::nullopt};
            try {
                // yaml-cpp reports every fault of the text, its nesting too deep included, so.
                const YAML::Node node = YAML::Load(*text);
                game.prefix = PrefixNamedBy(node, where.home);
                game.settings = SettingsOf(node, runner);
            } catch (const std::exception&) {
            }
            games.push_back(std::move(game));
        }
    }
    return games;
}

std::optional<fs::path> LutrisGamePrefix(const std::string& yamlText, const fs::path& home) {
    try {
        return PrefixNamedBy(YAML::Load(yamlText), home);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<LaunchEnvironment> LutrisEnvironment(const std::string& gameYaml,
                                                   const std::string& runnerYaml,
                                                   const std::string& module) {
    try {
        const std::optional<LutrisSettings> settings =
            SettingsOf(YAML::Load(gameYaml), RunnerNode(runnerYaml));
        if (!settings) return std::nullopt;
        return EnvironmentOf(*settings, module);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LauncherPart LutrisPart(const std::vector<LutrisGame>& games, const fs::path& root,
                        const std::string& module) {
    LauncherPart part{LauncherName(Launcher::Lutris),
                      {},
                      {},
                      "In Lutris, add the DLL override " + module + " with the value " +
                          NativeFirstOrder +
                          " to the game (Configure, Runner options, DLL "
                          "overrides).",
                      "Lutris's settings"};
    for (const LutrisGame& game : games) {
        const std::optional<fs::path> named =
            game.prefix ? PrefixOfFolder(*game.prefix) : game.prefix;
        if (!named || !SameRealFolder(*named, root)) continue;
        if (!game.settings)
            return UnknownPart(part, "Lutris' game file " + game.file.string() + " cannot be read");
        part.environments.push_back(EnvironmentOf(*game.settings, module));
    }
    if (part.environments.empty()) return UnknownPart(part, "no Lutris game file names the prefix");
    return part;
}

}  // namespace wine
