/*
 * Gathers what a launcher adds to WINEDLLOVERRIDES for d3d11 when it starts a game in a given
 * prefix. LauncherOverrides chooses by the prefix's launcher name; the function for that launcher
 * reads its setting files and hands their text to a parser, which returns a LaunchEnvironment. The
 * order in which settings are pushed is their precedence, since DecidingSetting takes the last one
 * that names d3d11. A LauncherPart without environments means unknown, while an environment
 * without settings leaves the decision to the registry.
 */
#include "wine/launcher_overrides.h"

#include <cctype>

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "steam/launch_options.h"
#include "steam/libraries.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// Native alone, so NativeFirst holds for it. The settings that carry it have an empty fix, because
// VerdictOf wants a step only for a DLL that does not load.
const char* const DxvkOverride = "d3d11=n";

// The shell words of `text`, unquoted: '...' literally, "..." with \" \\ \$ \` escapes, a
// backslash outside quotes escaping the next character. nullopt for an unclosed quote, a
// line that the shell refuses.
std::optional<std::vector<std::string>> ShellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Quoted and plain pieces are appended to the same word, so A="x y" b gives the two words
        // A=x y and b.
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the quotes are looked at, so that '' on its own still yields an empty word.
        inWord = true;
        if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += text.substr(i + 1, end - i - 1);
            // Lands on the closing quote, and the loop's ++i steps past it.
            i = end;
        } else if (c == '"') {
            // Starts after the opening quote and stops on the closing one. A backslash before a
            // character outside the escape list stays in the word, so "a\n" keeps both the
            // backslash and the n.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string("\"\\$`").find(text[i + 1]) != std::string::npos)
                    ++i;
                word += text[i];
            }
            if (i >= text.size()) return std::nullopt;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Keeps a word such as --mode=1 from being taken for an assignment, since '-' is not allowed.
// Digits are refused at the start alone.
bool IsVariableName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Whether the variable `name` switches a Proton option on: set, and neither empty nor "0".
bool IsOn(const Environment& environment, const char* name) {
    const auto found = environment.find(name);
    // A plain text comparison, so "00" and "false" count as on.
    return found != environment.end() && !found->second.empty() && found->second != "0";
}

// The switch that chooses WineD3D, when one does: PROTON_USE_WINED3D when it is set at all
// (even to "0"), else PROTON_USE_WINED3D11; nullptr when neither switches it on.
const char* WineD3DSwitch(const Environment& environment) {
    for (const char* name : {"PROTON_USE_WINED3D", "PROTON_USE_WINED3D11"}) {
        // The first of the two that is set ends the search: PROTON_USE_WINED3D=0 with
        // PROTON_USE_WINED3D11=1 gives nullptr. A name that is returned exists in `environment`,
        // so the caller may use at() with it.
        if (environment.count(name) != 0) return IsOn(environment, name) ? name : nullptr;
    }
    return nullptr;
}

// The player's own WINEDLLOVERRIDES as a setting, when it names d3d11.
void AddPlayersOverrides(LaunchEnvironment& to, const Environment& environment,
                         const std::string& where, const std::string& whereToFix) {
    const auto found = environment.find("WINEDLLOVERRIDES");
    if (found == environment.end() || !OverrideIn(found->second, "d3d11")) return;
    // Goes to the end of the list, so where a caller places this call among its own pushes decides
    // whether the player's text or the launcher's wins.
    to.settings.push_back({found->second, where + " set WINEDLLOVERRIDES=\"" + found->second + "\"",
                           whereToFix + ", set d3d11=n,b in WINEDLLOVERRIDES, or remove d3d11 "
                                        "from it."});
}

// A YAML scalar as text; nullopt for a missing or non-scalar node.
std::optional<std::string> ScalarText(const YAML::Node& node) {
    // The test for a missing node has to come first, because yaml-cpp throws when an invalid node
    // is asked for its type.
    if (!node || !node.IsScalar()) return std::nullopt;
    return node.Scalar();
}

// A YAML switch: true or false as yaml-cpp reads it, `otherwise` when missing or not a switch.
bool Switch(const YAML::Node& node, bool otherwise) {
    if (!node || !node.IsScalar()) return otherwise;
    bool value = otherwise;
    // decode reports failure by its return value instead of throwing, so a text such as "maybe"
    // falls back to `otherwise`.
    return YAML::convert<bool>::decode(node, value) ? value : otherwise;
}

// "name=value" entries of a YAML map of DLL overrides, in the map's order.
std::string OverridesOfMap(const YAML::Node& map) {
    std::string overrides;
    if (!map || !map.IsMap()) return overrides;
    for (const auto& entry : map) {
        const std::optional<std::string> name = ScalarText(entry.first);
        if (!name) continue;
        if (!overrides.empty()) overrides += ';';
        // A null or nested value becomes an empty order, which disables the DLL: d3d11 with "n,b"
        // and dxgi without a value give "d3d11=n,b;dxgi=".
        overrides += *name + "=" + ScalarText(entry.second).value_or(std::string());
    }
    return overrides;
}

// The section `name` of a YAML file's top-level map; an undefined node when there is none.
YAML::Node Section(const YAML::Node& file, const char* name) {
    // Empty text loads as a null node, which is no map and so has no sections.
    if (!file.IsMap()) return YAML::Node(YAML::NodeType::Undefined);
    return file[name];
}

// The "wine:" option `name` of the game file, else the runner file's.
YAML::Node WineOption(const YAML::Node& game, const YAML::Node& runner, const char* name) {
    const YAML::Node own = Section(game, "wine");
    // An option that is present in the game file counts even when its value is null, and hides the
    // runner's. A map such as "overrides" is taken whole from one of the two files, not merged.
    if (own && own.IsMap() && own[name]) return own[name];
    const YAML::Node inherited = Section(runner, "wine");
    if (inherited && inherited.IsMap()) return inherited[name];
    return YAML::Node(YAML::NodeType::Undefined);
}

// Heroic's environment options of a game ("enviromentOptions", as Heroic spells it).
Environment HeroicEnvironmentOptions(const nlohmann::json& game) {
    Environment environment;
    for (const char* key : {"enviromentOptions", "environmentOptions"}) {
        const auto options = game.find(key);
        if (options == game.end() || !options->is_array()) continue;
        for (const auto& option : *options) {
            if (!option.is_object()) continue;
            const auto name = option.find("key");
            const auto value = option.find("value");
            if (name == option.end() || value == option.end() || !name->is_string() ||
                !value->is_string())
                continue;
            // A repeated name keeps its last value, and an entry under the second spelling of the
            // list replaces one under the first.
            environment[name->get<std::string>()] = value->get<std::string>();
        }
    }
    return environment;
}

// A missing or mistyped field counts as not Proton, and HeroicEnvironment then goes by
// autoInstallDxvk.
bool RunsProton(const nlohmann::json& game) {
    const auto version = game.find("wineVersion");
    if (version == game.end() || !version->is_object()) return false;
    const auto type = version->find("type");
    return type != version->end() && type->is_string() && type->get<std::string>() == "proton";
}

LaunchEnvironment HeroicEnvironment(const nlohmann::json& game) {
    const Environment environment = HeroicEnvironmentOptions(game);
    const char* const whereToFix =
        "In Heroic, in the game's settings (Advanced, Environment "
        "variables)";
    if (RunsProton(game)) {
        return ProtonEnvironment(
            environment,
            {"Heroic's Proton", "the game's environment variables in Heroic", whereToFix});
    }
    LaunchEnvironment launch;
    const auto dxvk = game.find("autoInstallDxvk");
    // A missing or non-boolean switch counts as on; it takes an explicit false to turn DXVK off.
    if (dxvk == game.end() || !dxvk->is_boolean() || dxvk->get<bool>()) {
        launch.settings.push_back(
            {DxvkOverride,
             "Heroic installs DXVK for the game (autoInstallDxvk), which loads a game's own "
             "d3d11.dll",
             {}});
    } else {
        launch.note = "Heroic's DXVK is switched off for the game (autoInstallDxvk)";
    }
    // Added after DXVK's entry, so the player's variable wins here, the reverse of
    // ProtonEnvironment: "d3d11=b" from the player beats "d3d11=n".
    AddPlayersOverrides(launch, environment, "the game's environment variables in Heroic",
                        whereToFix);
    return launch;
}

// Every object of a Heroic setting file that may be a game's settings: the file's top level
// and each object in it.
std::vector<const nlohmann::json*> HeroicGames(const nlohmann::json& file) {
    // The pointers refer into `file`, which must outlive the result. The search goes one level
    // down and no deeper.
    std::vector<const nlohmann::json*> games{&file};
    for (const auto& entry : file.items()) {
        if (entry.value().is_object()) games.push_back(&entry.value());
    }
    return games;
}

bool NamesPrefix(const nlohmann::json& game, const fs::path& prefix, const fs::path& home) {
    const auto named = game.find("winePrefix");
    if (named == game.end() || !named->is_string()) return false;
    const std::optional<fs::path> folder = LauncherFolder(named->get<std::string>(), home);
    if (!folder) return false;
    // Where PrefixOfFolder finds no prefix, the named folder itself is compared.
    return SameRealFolder(PrefixOfFolder(*folder).value_or(*folder), prefix);
}

// The list is cleared because DecideLoadOrder takes an empty one as unknown; environments read so
// far would otherwise pass for the full set. `part` is a copy that keeps the launcher's name and
// registryFix.
LauncherPart Unknown(LauncherPart part, const std::string& reason) {
    part.environments.clear();
    part.unknownReason = reason;
    return part;
}

LauncherPart SteamPart(const LauncherHome& where, const PrefixCandidate& prefix,
                       const std::string& steamAppId) {
    LauncherPart part{"Steam",
                      {},
                      {},
                      "In Steam, add WINEDLLOVERRIDES=\"d3d11=n,b\" before %command% in the "
                      "game's launch options."};
    const ProtonSource source{"Steam's Proton", "the launch options",
                              "In Steam, in the game's launch options"};
    const std::optional<fs::path> steamApps = steam::SteamAppsOfProtonPrefix(prefix.root);
    std::vector<fs::path> accounts;
    if (steamApps) {
        // Several Steam roots may hold the library and each may have several accounts. All of them
        // are gathered, one environment per account, and DecideLoadOrder gives an answer only if
        // they agree.
        for (const fs::path& root :
             steam::RootsHoldingLibrary(where.home, steamApps->parent_path())) {
            const std::vector<fs::path> found = steam::AccountConfigFiles(root);
            accounts.insert(accounts.end(), found.begin(), found.end());
        }
    }
    for (const fs::path& account : accounts) {
        const std::optional<std::string> text = ReadWholeFile(account, MaxSteamAccountFileBytes);
        // One unreadable account is enough to give up, as its launch options could change the
        // outcome.
        if (!text)
            return Unknown(part, "Steam's settings file " + account.string() + " cannot be read");
        // No launch options for the game count as empty ones, which leaves Proton at its defaults.
        const std::string options =
            steam::ParseLaunchOptions(*text, steamAppId).value_or(std::string());
        part.environments.push_back(ProtonEnvironment(LaunchOptionsEnvironment(options), source));
    }
    // Without an account file Proton's defaults are assumed, so the result is a known environment
    // and not an unknown one.
    if (part.environments.empty()) part.environments.push_back(ProtonEnvironment({}, source));
    return part;
}

// The runner file beside a Lutris games folder: <lutris>/runners/wine.yml.
std::string LutrisRunnerText(const fs::path& gameFile) {
    // For <lutris>/games/x.yml the two parent_path calls give <lutris>.
    const fs::path runner = gameFile.parent_path().parent_path() / "runners" / "wine.yml";
    return ReadWholeFile(runner, MaxLauncherFileBytes).value_or(std::string());
}

LauncherPart LutrisPart(const LauncherHome& where, const PrefixCandidate& prefix) {
    LauncherPart part{"Lutris",
                      {},
                      {},
                      "In Lutris, add the DLL override d3d11 with the value n,b to the game "
                      "(Configure, Runner options, DLL overrides)."};
    for (const fs::path& file : LutrisGameFiles(where)) {
        const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
        // An unreadable file is skipped, since nothing shows that it concerns this prefix. A file
        // that does name the prefix but yields no environment makes the whole part unknown below.
        if (!text) continue;
        const std::optional<fs::path> named = LutrisGamePrefix(*text, where.home);
        const std::optional<fs::path> root = named ? PrefixOfFolder(*named) : std::nullopt;
        if (!root || !SameRealFolder(*root, prefix.root)) continue;
        std::optional<LaunchEnvironment> environment =
            LutrisEnvironment(*text, LutrisRunnerText(file));
        if (!environment)
            return Unknown(part, "Lutris' game file " + file.string() + " cannot be read");
        part.environments.push_back(std::move(*environment));
    }
    if (part.environments.empty()) return Unknown(part, "no Lutris game file names the prefix");
    return part;
}

LauncherPart HeroicPart(const LauncherHome& where, const PrefixCandidate& prefix) {
    LauncherPart part{"Heroic",
                      {},
                      {},
                      "In Heroic, add the environment variable WINEDLLOVERRIDES with the value "
                      "d3d11=n,b to the game (Settings, Advanced)."};
    for (const fs::path& file : HeroicGameSettingFiles(where)) {
        const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
        if (!text) continue;
        const std::vector<LaunchEnvironment> found =
            HeroicEnvironments(*text, prefix.root, where.home);
        // One file can add several environments, one for each object in it that names the prefix,
        // or none.
        part.environments.insert(part.environments.end(), found.begin(), found.end());
    }
    if (part.environments.empty())
        return Unknown(part, "no game setting of Heroic's names the prefix");
    return part;
}

LauncherPart BottlesPart(const PrefixCandidate& prefix) {
    LauncherPart part{"Bottles",
                      {},
                      {},
                      "In Bottles, add the DLL override d3d11 as Native, then Builtin to the "
                      "bottle (Settings, Advanced, DLL Overrides)."};
    const std::optional<std::string> text =
        ReadWholeFile(prefix.root / "bottle.yml", MaxLauncherFileBytes);
    // An unreadable bottle.yml and one that does not parse end the same way, because the bottle
    // has no second source to fall back on.
    std::optional<LaunchEnvironment> environment = text ? BottlesEnvironment(*text) : std::nullopt;
    if (!environment) return Unknown(part, "the bottle's bottle.yml cannot be read");
    part.environments.push_back(std::move(*environment));
    return part;
}

}  // namespace

Environment LaunchOptionsEnvironment(const std::string& launchOptions) {
    Environment environment;
    // Steam passes options without %command% to the game as arguments, so they set no variables.
    // Text after the placeholder is not looked at either.
    const std::size_t command = launchOptions.find("%command%");
    if (command == std::string::npos) return environment;
    const std::optional<std::vector<std::string>> words =
        ShellWords(launchOptions.substr(0, command));
    if (!words) return environment;
    for (const std::string& word : *words) {
        // Splitting at the first '=' keeps later ones in the value: WINEDLLOVERRIDES="d3d11=n,b"
        // gives the value d3d11=n,b. A wrapper such as gamemoderun has no '=' and is skipped, and
        // a repeated name keeps its last value.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !IsVariableName(word.substr(0, equals))) continue;
        environment[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return environment;
}

LaunchEnvironment ProtonEnvironment(const Environment& environment, const ProtonSource& source) {
    LaunchEnvironment launch;
    // Pushed first, so that what Proton adds below outranks it: with "d3d11=b" from the player and
    // DXVK's "d3d11=n", the latter decides.
    AddPlayersOverrides(launch, environment, source.options, source.whereToFix);
    if (IsOn(environment, "PROTON_NO_D3D11")) {
        const std::string set = "PROTON_NO_D3D11=" + environment.at("PROTON_NO_D3D11");
        // The empty order disables the DLL. The return matters, because DXVK's entry pushed behind
        // this one would win over it.
        launch.settings.push_back({"d3d11=", source.options + " set " + set,
                                   source.whereToFix + ", remove " + set + "."});
        return launch;
    }
    if (const char* wined3d = WineD3DSwitch(environment)) {
        // A note and no setting: the player's own entry, if one was added above, still decides,
        // and otherwise the lookup goes on to the registry.
        launch.note = source.options + " set " + wined3d + "=" + environment.at(wined3d) + ", so " +
                      source.proton + " uses WineD3D and passes nothing for d3d11";
        return launch;
    }
    launch.settings.push_back(
        {DxvkOverride, source.proton + " uses DXVK, which loads a game's own d3d11.dll", {}});
    return launch;
}

std::optional<LaunchEnvironment> LutrisEnvironment(const std::string& gameYaml,
                                                   const std::string& runnerYaml) {
    try {
        const YAML::Node game = YAML::Load(gameYaml);
        // Stays null when loading fails, and Section finds nothing in a null node.
        YAML::Node runner;
        try {
            runner = YAML::Load(runnerYaml);
        } catch (const std::exception&) {
            // A broken runner file counts as none: Lutris then uses its defaults.
        }
        LaunchEnvironment launch;
        const YAML::Node system = Section(game, "system");
        const YAML::Node env = system && system.IsMap() ? system["env"] : YAML::Node();
        Environment variables;
        if (env && env.IsMap()) {
            // No other variable is copied, since AddPlayersOverrides looks at this one alone.
            if (const auto value = ScalarText(env["WINEDLLOVERRIDES"]))
                variables["WINEDLLOVERRIDES"] = *value;
        }
        // The weakest of three sources. With "d3d11=b" here, DXVK on and "n,b" for d3d11 among the
        // game's DLL overrides, the settings end with the overrides, so the order is native first,
        // then built-in.
        AddPlayersOverrides(launch, variables, "the game's environment variables in Lutris",
                            "In Lutris, in the game's System options, Environment variables");
        // The default is true, so DXVK counts as on when neither file has the switch.
        if (Switch(WineOption(game, runner, "dxvk"), true)) {
            launch.settings.push_back({DxvkOverride,
                                       "Lutris uses DXVK for the game, which loads a game's own "
                                       "d3d11.dll",
                                       {}});
        } else {
            launch.note = "DXVK is switched off for the game in Lutris";
        }
        const std::string overrides = OverridesOfMap(WineOption(game, runner, "overrides"));
        // The whole text is kept, but it becomes a setting only if it names d3d11; otherwise its
        // reason and fix would speak of an entry that is not there.
        if (OverrideIn(overrides, "d3d11")) {
            launch.settings.push_back(
                {overrides, "Lutris' DLL overrides of the game set d3d11",
                 "In Lutris, set d3d11 to n,b among the game's DLL overrides (Configure, "
                 "Runner options), or remove it."});
        }
        return launch;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<LaunchEnvironment> HeroicEnvironments(const std::string& jsonText,
                                                  const fs::path& prefix, const fs::path& home) {
    std::vector<LaunchEnvironment> environments;
    try {
        // With exceptions switched off, a syntax error gives a discarded value, which the
        // is_object test turns away.
        const nlohmann::json file = nlohmann::json::parse(jsonText, nullptr, false);
        if (!file.is_object()) return environments;
        for (const nlohmann::json* game : HeroicGames(file)) {
            if (NamesPrefix(*game, prefix, home)) environments.push_back(HeroicEnvironment(*game));
        }
    } catch (const std::exception&) {
        // Drops what was gathered before the failure, so that a half-read file adds nothing.
        environments.clear();
    }
    return environments;
}

std::optional<LaunchEnvironment> BottlesEnvironment(const std::string& yamlText) {
    try {
        const YAML::Node bottle = YAML::Load(yamlText);
        // A file without a top-level map is refused, and BottlesPart then reports the environment
        // as unknown.
        if (!bottle.IsMap()) return std::nullopt;
        LaunchEnvironment launch;
        Environment variables;
        // `bottle` is const, so [] looks a key up without inserting it; a missing key gives a node
        // that tests false.
        const YAML::Node env = bottle["Environment_Variables"];
        if (env && env.IsMap()) {
            if (const auto value = ScalarText(env["WINEDLLOVERRIDES"]))
                variables["WINEDLLOVERRIDES"] = *value;
        }
        AddPlayersOverrides(launch, variables, "the bottle's environment variables in Bottles",
                            "In Bottles, in the bottle's Environment Variables");
        const YAML::Node parameters = bottle["Parameters"];
        // A missing switch counts as off here, the opposite of the default in LutrisEnvironment.
        if (parameters && parameters.IsMap() && Switch(parameters["dxvk"], false)) {
            launch.settings.push_back({DxvkOverride,
                                       "Bottles uses DXVK for the bottle, which loads a game's "
                                       "own d3d11.dll",
                                       {}});
        } else {
            launch.note = "DXVK is switched off for the bottle in Bottles";
        }
        const std::string overrides = OverridesOfMap(bottle["DLL_Overrides"]);
        // Pushed last, so the bottle's DLL overrides win over both DXVK's entry and the
        // environment variable.
        if (OverrideIn(overrides, "d3d11")) {
            launch.settings.push_back(
                {overrides, "the bottle's DLL overrides in Bottles set d3d11",
                 "In Bottles, set d3d11 to Native, then Builtin among the bottle's DLL overrides "
                 "(Settings, Advanced, DLL Overrides), or remove it."});
        }
        return launch;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

LauncherPart LauncherOverrides(const LauncherHome& where, const PrefixCandidate& prefix,
                               const std::string& steamAppId) {
    if (prefix.launcher == "Steam") return SteamPart(where, prefix, steamAppId);
    if (prefix.launcher == "Lutris") return LutrisPart(where, prefix);
    if (prefix.launcher == "Heroic") return HeroicPart(where, prefix);
    if (prefix.launcher == "Bottles") return BottlesPart(prefix);
    // One empty environment and not an empty list: the registry then decides, where an empty list
    // would leave the verdict Unknown.
    return LauncherPart{prefix.launcher,
                        {LaunchEnvironment{}},
                        {},
                        "Start the game with WINEDLLOVERRIDES=\"d3d11=n,b\" in its environment."};
}

}  // namespace wine
