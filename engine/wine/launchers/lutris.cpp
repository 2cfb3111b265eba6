/*
 * Turns Lutris' YAML files into the WINEDLLOVERRIDES text a game is started with, and into the
 * reasons and fixes shown for it. ReadLutrisGames parses the game files of four folders, each
 * against the runner file beside its folder, and keeps the prefix and settings of each. LutrisPart
 * later picks the games whose prefix is the one asked about and passes their settings to
 * EnvironmentOf, which builds the text through LutrisOverridesText. LutrisGamePrefix and
 * LutrisEnvironment take the same steps from YAML text, without touching the disk.
 */
#include "wine/launchers/lutris.h"

#include <algorithm>
#include <map>

#include "text/whole_file.h"
#include "wine/launchers/launchers.h"
#include "wine/launchers/yaml_settings.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The values that Lutris keeps, in the order in which it writes their groups.
const char* const LutrisOrderGroups[] = {"n,b", "b,n", "b", "n", "d", ""};

// The section `name` of a YAML file's top-level map; an undefined node when there is none.
YAML::Node Section(const YAML::Node& file, const char* name) {
    // A document that is not a map, such as the null node that stands for a missing runner file,
    // has no sections to look up.
    if (!file.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    return file[name];
}

// The "wine:" option `name` of the game file, else the runner file's.
YAML::Node WineOption(const YAML::Node& game, const YAML::Node& runner, const char* name) {
    const YAML::Node own = Section(game, "wine");
    // Presence decides, not content: an option that the game file has wins whole. A game with its
    // own overrides therefore gets none of the runner file's entries, as the two maps are not
    // merged.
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
    // parent_path() drops the last component, so the games folder must come without a trailing
    // slash: lutris/games leads to lutris/runners/wine.yml.
    const fs::path runner = gamesFolder.parent_path() / "runners" / "wine.yml";
    return RunnerNode(ReadWholeFile(runner, MaxLauncherFileBytes).value_or(std::string()));
}

// The folder that the parsed game file `file` names as its prefix.
std::optional<fs::path> PrefixNamedBy(const YAML::Node& file, const fs::path& home) {
    if (!file.IsMap()) return std::nullopt;
    // For a missing key yaml-cpp gives a node whose type query throws, so callers run this inside
    // a try and take an exception as no prefix.
    const YAML::Node game = file["game"];
    if (!game.IsMap()) return std::nullopt;
    const YAML::Node prefix = game["prefix"];
    if (!prefix.IsScalar()) return std::nullopt;
    return LauncherFolder(prefix.as<std::string>(), home);
}

// Collects a game's settings, all or nothing: an exception from any lookup or conversion gives
// nullopt, which LutrisPart reports as unknown instead of judging by half-read settings.
std::optional<LutrisSettings> SettingsOf(const YAML::Node& game, const YAML::Node& runner) {
    try {
        LutrisSettings settings;
        const YAML::Node system = Section(game, "system");
        if (system && system.IsMap()) settings.playersOverrides = OverridesVariable(system["env"]);
        settings.dxvk = Switch(WineOption(game, runner, "dxvk"), true);
        settings.overrides = OverrideEntries(WineOption(game, runner, "overrides"));
        return settings;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A DLL override's value as Lutris keeps it, or nullopt when Lutris drops it.
std::optional<std::string> LutrisValue(std::string value) {
    // Blanks go first so that the result can equal a kept group: "native, builtin" becomes
    // "native,builtin", then "native,b", then "n,b". The search is case-sensitive, so "Native"
    // stays as it is and matches no group.
    value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
    for (const auto& [word, shortened] :
         {std::pair<const char*, const char*>{"builtin", "b"}, {"native", "n"}, {"disabled", ""}}) {
        // The search resumes where the replacement was put, and each replacement is shorter than
        // its word, so the loop ends even for "disabled", which is replaced by nothing.
        for (std::size_t at = value.find(word); at != std::string::npos; at = value.find(word, at))
            value.replace(at, std::string(word).size(), shortened);
    }
    for (const char* kept : LutrisOrderGroups) {
        if (value == kept) return value;
    }
    return std::nullopt;
}

// Whether the game's own DLL overrides keep a value of Lutris' for `module`.
bool OverridesSet(const LutrisSettings& settings, const std::string& module) {
    // Passing false leaves out DXVK's own entry, so a hit can come only from the game's overrides.
    return OverrideIn(LutrisOverridesText(settings.overrides, false, module), module).has_value();
}

// The game's own override of `module` that Lutris drops, when there is one.
std::optional<std::string> DroppedOverride(const LutrisSettings& settings,
                                           const std::string& module) {
    std::optional<std::string> dropped;
    for (const auto& [name, value] : settings.overrides) {
        // The made-up value n tests the name alone, since the real value may be one that Lutris
        // drops. A later entry for the module clears an earlier finding: after "N" and then "n"
        // for the same name, nothing counts as dropped.
        if (OverrideIn(name + "=n", module)) dropped.reset();
        if (OverrideIn(name + "=n", module) && !LutrisValue(value)) dropped = name + "=" + value;
    }
    return dropped;
}

// Adds exactly one setting, holding the whole override text, and chooses the reason for it. The
// game's own override is tested before DXVK because it replaces DXVK's entry of the same name in
// that text.
LaunchEnvironment EnvironmentOf(const LutrisSettings& settings, const std::string& module) {
    LaunchEnvironment launch;
    const std::string overrides = LutrisOverridesText(settings.overrides, settings.dxvk, module);
    if (OverridesSet(settings, module)) {
        launch.settings.push_back({overrides, "Lutris' DLL overrides of the game set " + module,
                                   "In Lutris, set " + module + " to " + NativeFirstOrder +
                                       " among the game's DLL overrides (Configure, Runner "
                                       "options), or remove it."});
    } else if (settings.dxvk) {
        OverrideSetting dxvk = DxvkSetting("Lutris uses DXVK for the game", module);
        // DxvkSetting supplies the reason, but its entry covers the module alone; the full text
        // replaces it so that the game's other overrides are kept.
        dxvk.overrides = overrides;
        launch.settings.push_back(dxvk);
    } else {
        launch.settings.push_back({overrides, "Lutris' own WINEDLLOVERRIDES", {}});
    }
    std::vector<std::string> notes;
    if (!settings.dxvk) notes.push_back("DXVK is switched off for the game in Lutris");
    if (const std::optional<std::string> dropped = DroppedOverride(settings, module))
        notes.push_back("Lutris drops the game's DLL override " + *dropped +
                        ", a value that it does not know");
    if (settings.playersOverrides)
        notes.push_back(
            "Lutris starts the game with its own WINEDLLOVERRIDES, not the one of the "
            "game's environment variables");
    for (const std::string& note : notes) launch.note += (launch.note.empty() ? "" : "; ") + note;
    return launch;
}

}  // namespace

std::string LutrisOverridesText(const std::vector<std::pair<std::string, std::string>>& overrides,
                                bool dxvk, const std::string& module) {
    // Later entries win, so DXVK's must precede the game's. With dxvk, module d3d11 and the
    // overrides d3d11="n,b" and dxgi="builtin", the result is "d3d11=n,b;dxgi=b;winemenubuilder=".
    std::vector<std::pair<std::string, std::string>> entries{{"winemenubuilder", ""}};
    if (dxvk) entries.emplace_back(module, "n");
    entries.insert(entries.end(), overrides.begin(), overrides.end());
    std::map<std::string, std::string> latest;  // Lutris keeps them in a dict: a name once
    for (const auto& [name, value] : entries) latest[name] = value;
    // Set again after the merge, so that a game's own entry for winemenubuilder cannot change it.
    latest["winemenubuilder"] = "";
    std::string text;
    for (const char* group : LutrisOrderGroups) {
        std::string names;
        for (const auto& [name, value] : latest) {
            // A dropped value is nullopt and equals no group, so its name vanishes from the text.
            // If it had replaced DXVK's entry for the module, that entry is gone too.
            if (LutrisValue(value) != std::optional<std::string>(group)) continue;
            names += (names.empty() ? "" : ",") + name;
        }
        if (!names.empty()) text += (text.empty() ? "" : ";") + names + "=" + group;
    }
    return text;
}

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
            // The game is kept even when its text does not parse. It then has no prefix, so
            // KeptFolders and LutrisPart pass over it.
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
        // Only the game's text can lead here; RunnerNode has already turned a broken runner file
        // into an empty node.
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
    // Several games may share one prefix, and each adds its own environment. One of them with
    // unreadable settings makes the whole part unknown, since that game's overrides could differ
    // from the others'.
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
