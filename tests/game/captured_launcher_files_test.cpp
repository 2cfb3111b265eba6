// The launchers' files as a player's machine has them (tests/fixtures/launchers), not as the
// builder writes them: the prefixes they name, and what they pass to
// Wine for the game's d3d11.dll. Their quirks are the point: PyYAML's folded long values,
// Heroic's whole set of defaults, Steam's other apps and escaped quotes, files cut short.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "launcher_files.h"
#include "launcher_home.h"
#include "log_capture.h"
#include "prefix_fixture.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// A home that holds only what each test copies into it.
class CapturedLauncherFiles : public testing::Test, public LauncherHome {
public:
    // Copies the captured `fixture` to `relative` in the home.
    void Copy(const fs::path& fixture, const fs::path& relative) {
        WriteFile(home / relative, CapturedLauncherFile(fixture, home));
    }

    // An empty prefix at `relative` in the home.
    fs::path Prefix(const fs::path& relative) {
        const PrefixFixture prefix(home / relative);
        prefix.WriteSystemReg("");
        return prefix.root();
    }
};

using Labels = std::vector<std::pair<std::string, fs::path>>;

// Every launcher's files at once, and a Heroic file cut short that names a prefix of its own.
TEST_F(CapturedLauncherFiles, NameTheirPrefixesAndPassOverAFileCutShort) {
    Copy("steam/libraryfolders.vdf", ".local/share/Steam/steamapps/libraryfolders.vdf");
    const fs::path steam = Prefix("Games/SteamLibrary/steamapps/compatdata/1222670/pfx");
    Copy("lutris/games/ea-app-1709379321.yml", ".local/share/lutris/games/ea-app-1709379321.yml");
    const fs::path lutris = Prefix("Games/ea-app");
    Copy("heroic/GamesConfig/Origin.OFR.50.0002694.json",
         ".config/heroic/GamesConfig/Origin.OFR.50.0002694.json");
    const fs::path heroic = Prefix("Games/Heroic/Prefixes/The Sims 4");
    Copy("heroic/GamesConfig/Sims4.json", ".config/heroic/GamesConfig/Sims4.json");
    Prefix("Prefixes/cut short");
    Copy("bottles/EA/bottle.yml", ".local/share/bottles/bottles/EA/bottle.yml");
    const fs::path bottle = Prefix(".local/share/bottles/bottles/EA");

    Labels labels;
    for (const auto& candidate : GamePrefixCandidates({}))
        labels.emplace_back(wine::LauncherName(candidate.launcher), candidate.root);
    EXPECT_EQ(
        labels,
        (Labels{{"Steam", steam}, {"Lutris", lutris}, {"Heroic", heroic}, {"Bottles", bottle}}));
}

struct CapturedVerdictCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> copies;  // fixture, place in the home
    const char* prefix;                                       // in the home
    const char* opening;                                      // the verdict line's first words
    const char* reason;                                       // a part of the verdict line
};

void PrintTo(const CapturedVerdictCase& c, std::ostream* out) { *out << c.name; }

class CapturedVerdict : public CapturedLauncherFiles,
                        public testing::WithParamInterface<CapturedVerdictCase> {};

TEST_P(CapturedVerdict, FollowsWhatTheLauncherPassesToWine) {
    const CapturedVerdictCase& c = GetParam();
    for (const auto& [fixture, place] : c.copies) Copy(fixture, place);
    FakePlatform fake;
    fake.underWine = true;
    fake.winePrefixFolder = Prefix(c.prefix);
    const ScopedFakePlatform scope(fake);

    const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
        SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                  "C:\\Games\\The Sims 4", 0, log);
    });

    ASSERT_FALSE(lines.empty());
    const auto last = LevelAndTextOf(lines.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->second.rfind(c.opening, 0), 0u) << last->second;
    EXPECT_NE(last->second.find(c.reason), std::string::npos) << last->second;
}

const char* const SteamPrefix = ".local/share/Steam/steamapps/compatdata/1222670/pfx";
const char* const SteamAccount = ".local/share/Steam/userdata/81234567/config/localconfig.vdf";
const char* const Loads = "The game will load the mod's d3d11.dll: ";
const char* const DoesNotLoad = "The game will not load the mod's d3d11.dll: ";

INSTANTIATE_TEST_SUITE_P(
    Launchers, CapturedVerdict,
    testing::Values(CapturedVerdictCase{"SteamLaunchOptionsAmongOtherApps",
                                        {{"steam/localconfig.vdf", SteamAccount}},
                                        SteamPrefix,
                                        DoesNotLoad,
                                        "set d3d11=n,b in WINEDLLOVERRIDES"},
                    CapturedVerdictCase{"SteamAccountFileCutShort",
                                        {{"steam/localconfig-truncated.vdf", SteamAccount}},
                                        SteamPrefix,
                                        Loads,
                                        "Steam's Proton uses DXVK"},
                    CapturedVerdictCase{
                        "LutrisRunnerSwitchesDxvkOff",
                        {{"lutris/games/ea-app-1709379321.yml",
                          ".local/share/lutris/games/ea-app-1709379321.yml"},
                         {"lutris/runners/wine.yml", ".local/share/lutris/runners/wine.yml"}},
                        "Games/ea-app",
                        Loads,
                        "DXVK is switched off for the game in Lutris; the installer set"},
                    CapturedVerdictCase{"HeroicEnvironmentOptions",
                                        {{"heroic/GamesConfig/Origin.OFR.50.0002694.json",
                                          ".config/heroic/GamesConfig/Origin.OFR.50.0002694.json"}},
                                        "Games/Heroic/Prefixes/The Sims 4",
                                        DoesNotLoad,
                                        "WINEDLLOVERRIDES"},
                    CapturedVerdictCase{
                        "BottlesDllOverrides",
                        {{"bottles/EA/bottle.yml", ".local/share/bottles/bottles/EA/bottle.yml"}},
                        ".local/share/bottles/bottles/EA",
                        Loads,
                        "the bottle's DLL overrides in Bottles set d3d11"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
