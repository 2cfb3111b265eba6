// The launchers' own files around a player's Wine prefixes, laid out as each launcher writes
// them: Steam's libraryfolders.vdf and an account's localconfig.vdf (KeyValues text with tabs),
// Lutris' game file and runners/wine.yml (PyYAML's safe_dump: keys sorted, two spaces, long
// values folded at 80 columns), Heroic's GamesConfig/<app>.json (JSON.stringify with two spaces,
// no line break at the end) and Bottles' bottle.yml (PyYAML's dump with four spaces). Part of
// the prefix builder; built on every platform, since the Windows program reads Steam's files too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Names and values in the order a launcher lists them.
using Settings = std::vector<std::pair<std::string, std::string>>;

// Steam's libraryfolders.vdf listing `libraries` in order, each path as Steam names it (a
// Windows path on Windows, a Linux one on Linux).
std::string LibraryFoldersVdf(const std::vector<std::string>& libraries);

// An account's localconfig.vdf that gives the game the launch options `launchOptions`, as the
// player typed them into Steam (Steam escapes quotes and backslashes).
std::string LocalConfigVdf(const std::string& launchOptions);

// Writes `steamRoot`/userdata/<account>/config/localconfig.vdf with LocalConfigVdf.
void WriteSteamLaunchOptions(const std::filesystem::path& steamRoot, const std::string& account,
                             const std::string& launchOptions);

// What a Lutris game file says about the game's Wine, and what the runner's wine.yml says.
struct LutrisWine {
    std::optional<bool> dxvk;  // unset: the option is not in the file
    Settings overrides;        // wine: overrides: (DLL name, load order)
    Settings environment;      // system: env:
};

// A Lutris game file whose game runs the EA app in `prefix`.
std::string LutrisGameYml(const std::filesystem::path& prefix, const LutrisWine& wine = {});

// Lutris' runners/wine.yml with `wine` as every Wine game's defaults.
std::string LutrisRunnerYml(const LutrisWine& wine);

// Heroic's Wine build for a game: Wine or a Proton build.
enum class HeroicWine { Wine, Proton };

// What a Heroic game setting says.
struct HeroicGame {
    std::string app;  // Heroic's app name, which names the file and its object
    std::filesystem::path prefix;
    HeroicWine wine = HeroicWine::Wine;
    bool autoInstallDxvk = true;
    Settings environment;  // enviromentOptions, as Heroic spells it
};

// The text of Heroic's GamesConfig/<app>.json for `game`.
std::string HeroicGameJson(const HeroicGame& game);

// What a bottle's bottle.yml says.
struct Bottle {
    std::string name;
    bool dxvk = true;       // Parameters: dxvk:
    Settings environment;   // Environment_Variables:
    Settings dllOverrides;  // DLL_Overrides:
};

// The text of a bottle.yml as Bottles writes it for `bottle`.
std::string BottleYml(const Bottle& bottle);

// The text of the captured launcher file `fixture` (relative to tests/fixtures/launchers), with
// each "@HOME@" in it replaced by `home`'s text. Throws std::runtime_error when it cannot be read.
std::string CapturedLauncherFile(const std::filesystem::path& fixture,
                                 const std::filesystem::path& home = {});
