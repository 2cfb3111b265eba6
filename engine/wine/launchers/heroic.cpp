/*
 * Reads Heroic's game setting files into HeroicGame records and works out from them which prefixes
 * exist and what a game's start adds to the DLL load order. GamesOfText is the one parser, behind
 * both the functions that take JSON text and ReadHeroicGames, which walks the folders.
 * HeroicPrefixFolders and HeroicPart work on the records already read, so the setting files need
 * not be read again for each prefix. NamesPrefix then picks the games of a prefix, and
 * EnvironmentOf applies either Proton's rules or the Wine ones.
 */
#include "wine/launchers/heroic.h"

#include <nlohmann/json.hpp>

#include "text/whole_file.h"
#include "wine/launchers/launchers.h"
#include "wine/launchers/steam.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The home folder of Heroic's Flatpak sandbox.
fs::path FlatpakHome(const LauncherHome& where) {
    return where.home / ".var/app" / HeroicFlatpakApp;
}

// Heroic's environment options of a game ("enviromentOptions", as Heroic spells it).
Environment EnvironmentOptions(const nlohmann::json& game) {
    Environment environment;
    // Both spellings are read into one map, where the last value of a name stays: A=1 under the
    // first key and A=2 under the second give A=2.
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
            environment[name->get<std::string>()] = value->get<std::string>();
        }
    }
    return environment;
}

// Compares the type exactly, so a missing wineVersion, one that is not an object, or any other
// type takes the Wine path in EnvironmentOf.
bool RunsProton(const nlohmann::json& game) {
    const auto version = game.find("wineVersion");
    if (version == game.end() || !version->is_object()) return false;
    const auto type = version->find("type");
    return type != version->end() && type->is_string() && type->get<std::string>() == "proton";
}

HeroicGame GameOf(const nlohmann::json& game, const fs::path& file, const fs::path& home) {
    // The values go by position and must follow the field order of HeroicGame. The two nullopt
    // stay when winePrefix or autoInstallDxvk is missing or has another JSON type.
    HeroicGame read{file, std::nullopt, RunsProton(game), std::nullopt, EnvironmentOptions(game)};
    const auto named = game.find("winePrefix");
    // LauncherFolder gives nullopt for a relative path too, and a game without a prefix matches
    // none in NamesPrefix.
    if (named != game.end() && named->is_string())
        read.prefix = LauncherFolder(named->get<std::string>(), home);
    const auto dxvk = game.find("autoInstallDxvk");
    if (dxvk != game.end() && dxvk->is_boolean()) read.autoInstallDxvk = dxvk->get<bool>();
    return read;
}

// The games of a Heroic setting file's text: every object that may be a game's settings, the
// file's top level and each object in it; none when the text does not parse.
std::vector<HeroicGame> GamesOfText(const std::string& jsonText, const fs::path& file,
                                    const fs::path& home) {
    std::vector<HeroicGame> games;
    try {
        // With exceptions switched off, broken text gives a discarded value, which is not an
        // object, so the next test returns no games.
        const nlohmann::json parsed = nlohmann::json::parse(jsonText, nullptr, false);
        if (!parsed.is_object()) return games;
        games.push_back(GameOf(parsed, file, home));
        // Goes one level down only. An object that is no game does no harm here: without a
        // winePrefix it matches no prefix and adds no folder.
        for (const auto& entry : parsed.items()) {
            if (entry.value().is_object()) games.push_back(GameOf(entry.value(), file, home));
        }
    } catch (const std::exception&) {
        games.clear();
    }
    return games;
}

bool NamesPrefix(const HeroicGame& game, const fs::path& root) {
    // The named folder may be the parent of the real prefix: winePrefix /g/x matches the root
    // /g/x/pfx when only pfx holds a prefix. When neither folder is one, the named folder itself
    // is compared.
    return game.prefix && SameRealFolder(PrefixOfFolder(*game.prefix).value_or(*game.prefix), root);
}

LaunchEnvironment EnvironmentOf(const HeroicGame& game, const std::string& module) {
    const char* const whereToFix =
        "In Heroic, in the game's settings (Advanced, Environment "
        "variables)";
    if (game.proton) {
        return ProtonEnvironment(
            game.environment,
            {"Heroic's Proton", "the game's environment variables in Heroic", whereToFix}, module);
    }
    // With Wine, Heroic passes the player's WINEDLLOVERRIDES and only winemenubuilder.exe=d of
    // its own. Its DXVK passes nothing: installing it sets the prefix's global value of the DLL
    // to native,builtin, which the registry holds.
    LaunchEnvironment launch;
    // A missing switch counts as on; only an explicit false gives the other note. Either way no
    // setting is added for DXVK.
    if (game.autoInstallDxvk.value_or(true)) {
        launch.note =
            "Heroic's DXVK for the game (autoInstallDxvk) is the prefix's global value "
            "of " +
            module;
    } else {
        launch.note = "Heroic's DXVK is switched off for the game (autoInstallDxvk)";
    }
    AddPlayersOverrides(launch, game.environment, "the game's environment variables in Heroic",
                        whereToFix, module);
    return launch;
}

}  // namespace

std::vector<HeroicGame> ReadHeroicGames(const LauncherHome& where) {
    std::vector<HeroicGame> games;
    for (const fs::path& folder : {ConfigFolder(where) / "heroic/GamesConfig",
                                   FlatpakHome(where) / "config/heroic/GamesConfig"}) {
        for (const fs::path& file : FilesEndingWith(folder, ".json")) {
            const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
            if (!text) continue;
            // A leading "~" stands for the user's home folder in the Flatpak's files too, not for
            // the sandbox folder.
            const std::vector<HeroicGame> found = GamesOfText(*text, file, where.home);
            games.insert(games.end(), found.begin(), found.end());
        }
    }
    return games;
}

std::vector<fs::path> HeroicPrefixFolders(const std::vector<HeroicGame>& games,
                                          const LauncherHome& where) {
    std::vector<fs::path> folders;
    // Duplicates are kept: a game whose winePrefix lies directly in a default prefixes folder is
    // listed here and again by the loop below.
    for (const HeroicGame& game : games) {
        if (game.prefix) folders.push_back(*game.prefix);
    }
    for (const fs::path& folder : {where.home / "Games/Heroic/Prefixes/default",
                                   FlatpakHome(where) / "Games/Heroic/Prefixes/default"}) {
        const std::vector<fs::path> found = SubfoldersOf(folder);
        folders.insert(folders.end(), found.begin(), found.end());
    }
    return folders;
}

std::vector<fs::path> HeroicGamePrefixes(const std::string& jsonText, const fs::path& home) {
    std::vector<fs::path> prefixes;
    for (const HeroicGame& game : GamesOfText(jsonText, {}, home)) {
        if (game.prefix) prefixes.push_back(*game.prefix);
    }
    return prefixes;
}

std::vector<LaunchEnvironment> HeroicEnvironments(const std::string& jsonText,
                                                  const fs::path& prefix, const fs::path& home,
                                                  const std::string& module) {
    std::vector<LaunchEnvironment> environments;
    for (const HeroicGame& game : GamesOfText(jsonText, {}, home)) {
        if (NamesPrefix(game, prefix)) environments.push_back(EnvironmentOf(game, module));
    }
    return environments;
}

LauncherPart HeroicPart(const std::vector<HeroicGame>& games, const fs::path& root,
                        const std::string& module) {
    LauncherPart part{LauncherName(Launcher::Heroic),
                      {},
                      {},
                      "In Heroic, add the environment variable WINEDLLOVERRIDES with the value " +
                          NativeFirstEntry(module) + " to the game (Settings, Advanced).",
                      "Heroic's settings"};
    for (const HeroicGame& game : games) {
        // Several games may share one prefix; each adds its own environment, in the order of
        // `games`.
        if (NamesPrefix(game, root)) part.environments.push_back(EnvironmentOf(game, module));
    }
    if (part.environments.empty())
        return UnknownPart(part, "no game setting of Heroic's names the prefix");
    return part;
}

}  // namespace wine
