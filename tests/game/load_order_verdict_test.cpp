// The verdict on the game's d3d11.dll after an installation in a Wine prefix, and the game's own
// DLL override: each launcher laid out in a home as it keeps its files, the prefix's registry
// answered by a fake machine that records its changes and can refuse them as a machine with a
// running Wine server does.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "game/load_order.h"
#include "log_capture.h"
#include "text/path_text.h"
#include "prefix_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const AppKey = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
const char* const GlobalKey = "Software\\Wine\\DllOverrides";

enum class Launcher { Steam, Lutris, Heroic, Bottles, Wine };

struct VerdictCase {
    const char* name;
    Launcher launcher;
    std::string launcherFile;  // Steam: launch options; Lutris: game's wine/system part;
                               // Heroic: the game's settings; Bottles: bottle.yml
    std::optional<std::string> perProgram;
    std::optional<std::string> global;
    bool refused;
    InstallFlags flags;
    const char* opening;  // the verdict line's first words
    const char* reason;   // a part of the verdict line
    bool written;         // the per-program value was set
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

// The game's installation folder as the fake machine names it: its Windows path is its text.
fs::path InstallDir() { return "C:\\Games\\The Sims 4"; }

std::string Opening(const char* loads) {
    const std::string word = loads;
    if (word == "yes") return "The game will load the mod's d3d11.dll: ";
    if (word == "no") return "The game will not load the mod's d3d11.dll: ";
    return "It cannot be told whether the game will load the mod's d3d11.dll: ";
}

class LoadOrderVerdict : public testing::TestWithParam<VerdictCase> {
public:
    LoadOrderVerdict() {
        fs::create_directories(home);
        environment.Set("HOME", PathText(home));
        for (const char* name : {"WINEPREFIX", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            environment.Unset(name);
        fake.underWine = true;
    }

    // The prefix of `launcher`, laid out with the launcher's own files around it.
    fs::path LayOut(Launcher launcher, const std::string& file) {
        switch (launcher) {
            case Launcher::Steam: {
                const fs::path prefix =
                    Prefix(".local/share/Steam/steamapps/compatdata/1222670/pfx");
                if (!file.empty()) {
                    WriteFile(home / ".local/share/Steam/userdata/1234/config/localconfig.vdf",
                              "\"UserLocalConfigStore\" { \"Software\" { \"Valve\" { \"Steam\" { "
                              "\"apps\" { \"1222670\" { \"LaunchOptions\" \"" +
                                  file + "\" } } } } } }");
                }
                return prefix;
            }
            case Launcher::Lutris: {
                const fs::path prefix = Prefix("Games/the-sims-4");
                WriteFile(home / ".local/share/lutris/games/the-sims-4.yml",
                          "game:\n  prefix: " + PathText(prefix) + "\n" + file);
                return prefix;
            }
            case Launcher::Heroic: {
                const fs::path prefix = Prefix("Games/Heroic/Prefixes/default/Sims");
                WriteFile(home / ".config/heroic/GamesConfig/Sims.json",
                          "{\"Sims\": {\"winePrefix\": \"" + PathText(prefix) + "\"" + file + "}}");
                return prefix;
            }
            case Launcher::Bottles: {
                const fs::path prefix = Prefix(".local/share/bottles/bottles/Games");
                if (!file.empty()) WriteFile(prefix / "bottle.yml", file);
                return prefix;
            }
            case Launcher::Wine: return Prefix(".wine");
        }
        return {};
    }

    fs::path Prefix(const fs::path& relative) {
        PrefixFixture prefix(home / relative);
        prefix.WriteSystemReg("");
        return prefix.root();
    }

    void SetValue(const char* key, const std::optional<std::string>& text) {
        if (text) {
            fake.SetRegistryText(
                {platform::RegistryHive::CurrentUser, platform::RegistryView::Own, key, "d3d11"},
                *text);
        }
    }

    TempDir temp;
    fs::path home = temp / "home";
    ScopedEnvironment environment;
    FakePlatform fake;
};

TEST_P(LoadOrderVerdict, SaysWhetherTheGameLoadsTheModAndSetsTheOverrideWhereNeeded) {
    const VerdictCase& c = GetParam();
    fake.winePrefixFolder = LayOut(c.launcher, c.launcherFile);
    SetValue(AppKey, c.perProgram);
    SetValue(GlobalKey, c.global);
    if (c.refused) fake.refusal = "A Wine server runs for the prefix.";
    const ScopedFakePlatform scope(fake);

    const std::vector<std::string> lines =
        LoggedLines([&](HtmlLog& log) { SetAndReportGameLoadOrder(InstallDir(), c.flags, log); });

    ASSERT_FALSE(lines.empty());
    const auto last = LevelAndTextOf(lines.back());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->second.rfind(Opening(c.opening), 0), 0u) << last->second;
    EXPECT_NE(last->second.find(c.reason), std::string::npos) << last->second;
    const bool written = !fake.userValueChanges.empty();
    EXPECT_EQ(written, c.written);
    if (written) {
        ASSERT_EQ(fake.userValueChanges.size(), 1u);
        EXPECT_EQ(fake.userValueChanges[0].key, AppKey);
        EXPECT_EQ(fake.userValueChanges[0].value, "d3d11");
        EXPECT_EQ(fake.userValueChanges[0].data, std::optional<std::string>("native,builtin"));
        EXPECT_NE(lines[lines.size() - 2].find(
                      "The installer set the DLL override \"d3d11\"=\"native,builtin\""),
                  std::string::npos);
        EXPECT_NE(lines[lines.size() - 2].find(PathText(*fake.winePrefixFolder)),
                  std::string::npos);
    }
    if (c.refused && !written && std::string(c.opening) != "yes" && lines.size() > 1) {
        EXPECT_NE(lines[lines.size() - 2].find("A Wine server runs for the prefix."),
                  std::string::npos);
    }
}

const std::string NoDxvkLutris = "wine:\n  dxvk: false\n";

INSTANTIATE_TEST_SUITE_P(
    Launchers, LoadOrderVerdict,
    testing::Values(
        VerdictCase{"SteamProtonDxvk",
                    Launcher::Steam,
                    "",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Steam's Proton uses DXVK, which loads a game's own d3d11.dll",
                    false},
        VerdictCase{"SteamProtonDxvkOverPlayersBuiltin",
                    Launcher::Steam,
                    "WINEDLLOVERRIDES=\\\"d3d11=b\\\" %command%",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Steam's Proton uses DXVK",
                    false},
        VerdictCase{"SteamWineD3D",
                    Launcher::Steam,
                    "PROTON_USE_WINED3D=1 %command%",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the launch options set PROTON_USE_WINED3D=1, so Steam's Proton uses WineD3D "
                    "and passes nothing for d3d11; the installer set the game's own override "
                    "above",
                    true},
        VerdictCase{
            "SteamWineD3DServerRunning",
            Launcher::Steam,
            "PROTON_USE_WINED3D=1 %command%",
            {},
            {},
            true,
            0,
            "no",
            "Fix what the warning above says and run the installer again; or: In Steam, add "
            "WINEDLLOVERRIDES=\"d3d11=n,b\" before %command%",
            false},
        VerdictCase{"SteamWineD3DPlayersBuiltin",
                    Launcher::Steam,
                    "PROTON_USE_WINED3D=1 WINEDLLOVERRIDES=d3d11=b %command%",
                    {},
                    {},
                    false,
                    0,
                    "no",
                    "set d3d11=n,b in WINEDLLOVERRIDES",
                    false},
        VerdictCase{"SteamNoD3D11",
                    Launcher::Steam,
                    "PROTON_NO_D3D11=1 %command%",
                    {},
                    {},
                    false,
                    0,
                    "no",
                    "the launch options set PROTON_NO_D3D11=1, which disables it: the game itself "
                    "will not start. In Steam, in the game's launch options, remove "
                    "PROTON_NO_D3D11=1.",
                    false},
        VerdictCase{"LutrisDxvk",
                    Launcher::Lutris,
                    "",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Lutris uses DXVK for the game",
                    false},
        VerdictCase{"LutrisNoDxvk",
                    Launcher::Lutris,
                    NoDxvkLutris,
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "DXVK is switched off for the game in Lutris; the installer set",
                    true},
        VerdictCase{"LutrisNoDxvkGlobalNative",
                    Launcher::Lutris,
                    NoDxvkLutris,
                    {},
                    "native",
                    false,
                    0,
                    "yes",
                    "the prefix's global value",
                    false},
        VerdictCase{"LutrisBuiltinOverride",
                    Launcher::Lutris,
                    "wine:\n  overrides:\n    d3d11: builtin\n",
                    {},
                    {},
                    false,
                    0,
                    "no",
                    "In Lutris, set d3d11 to n,b among the game's DLL overrides",
                    false},
        // DXVK is the prefix's global value, which Heroic sets when it installs it.
        VerdictCase{"HeroicDxvk",
                    Launcher::Heroic,
                    ", \"autoInstallDxvk\": true",
                    {},
                    std::string("native,builtin"),
                    false,
                    0,
                    "yes",
                    "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is "
                    "\"native,builtin\"",
                    false},
        VerdictCase{"HeroicDxvkNotYetInstalled",
                    Launcher::Heroic,
                    ", \"autoInstallDxvk\": true",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above",
                    true},
        VerdictCase{"HeroicNoDxvk",
                    Launcher::Heroic,
                    ", \"autoInstallDxvk\": false",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"HeroicProton",
                    Launcher::Heroic,
                    ", \"autoInstallDxvk\": false, \"wineVersion\": {\"type\": \"proton\"}",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Heroic's Proton uses DXVK",
                    false},
        // DXVK is the prefix's global value, which Bottles sets when it installs it.
        VerdictCase{"BottlesDxvk",
                    Launcher::Bottles,
                    "Parameters:\n  dxvk: true\n",
                    {},
                    std::string("native,builtin"),
                    false,
                    0,
                    "yes",
                    "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is "
                    "\"native,builtin\"",
                    false},
        VerdictCase{"BottlesDxvkNotYetInstalled",
                    Launcher::Bottles,
                    "Parameters:\n  dxvk: true\n",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above",
                    true},
        VerdictCase{"BottlesNoDxvk",
                    Launcher::Bottles,
                    "Parameters:\n  dxvk: false\n",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"BottlesUnreadable",
                    Launcher::Bottles,
                    "",
                    {},
                    {},
                    false,
                    0,
                    "unknown",
                    "the bottle's bottle.yml cannot be read; unless Bottles sets d3d11 itself, "
                    "the installer set",
                    true},
        VerdictCase{"PlainWine",
                    Launcher::Wine,
                    "",
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above.",
                    true},
        VerdictCase{"PlainWineGlobalBuiltin",
                    Launcher::Wine,
                    "",
                    {},
                    "b",
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"PlainWineGlobalNative",
                    Launcher::Wine,
                    "",
                    {},
                    "n,b",
                    false,
                    0,
                    "yes",
                    "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is "
                    "\"n,b\"",
                    false},
        VerdictCase{"PlainWinePerProgramBuiltin", Launcher::Wine, "", "b", "n", false, 0, "no",
                    "Set that value to native,builtin: wine reg add", false},
        VerdictCase{"PlainWinePerProgramDisabled",
                    Launcher::Wine,
                    "",
                    "",
                    {},
                    false,
                    0,
                    "no",
                    "which disables it: the game itself will not start",
                    false},
        VerdictCase{"PlainWineServerRunning",
                    Launcher::Wine,
                    "",
                    {},
                    {},
                    true,
                    0,
                    "no",
                    "Fix what the warning above says and run the installer again; or: Start the "
                    "game with WINEDLLOVERRIDES",
                    false},
        VerdictCase{"PlainWineNoOverrideWanted",
                    Launcher::Wine,
                    "",
                    {},
                    {},
                    false,
                    SkipDllOverrideFlag,
                    "no",
                    "Start the game with WINEDLLOVERRIDES=\"d3d11=n,b\" in its environment.",
                    false},
        VerdictCase{"PlainWineSimulated",
                    Launcher::Wine,
                    "",
                    {},
                    {},
                    false,
                    SimulateFlag,
                    "yes",
                    "a real installation would set the game's own override above.",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadOrderVerdict, SimulateSaysWhatItWouldSet) {
    fake.winePrefixFolder = LayOut(Launcher::Wine, "");
    const ScopedFakePlatform scope(fake);
    const std::vector<std::string> lines = LoggedLines(
        [&](HtmlLog& log) { SetAndReportGameLoadOrder(InstallDir(), SimulateFlag, log); });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], NoticeLine("Simulate: Would set the DLL override \"d3d11\"=\"native,"
                                   "builtin\" under HKEY_CURRENT_USER\\" +
                                   std::string(AppKey) + " in the Wine prefix " +
                                   PathText(*fake.winePrefixFolder) + "."));
}

TEST_F(LoadOrderVerdict, NothingOnWindowsItself) {
    fake.underWine = false;
    const ScopedFakePlatform scope(fake);
    for (InstallFlags flags : {0u, SimulateFlag}) {
        EXPECT_TRUE(LoggedLines([&](HtmlLog& log) {
                        SetAndReportGameLoadOrder(InstallDir(), flags, log);
                        RemoveGameDllOverride(flags, false, log);
                    }).empty());
    }
    EXPECT_TRUE(fake.userValueChanges.empty());
}

TEST_F(LoadOrderVerdict, UninstallRemovesOnlyTheValueTheInstallationSets) {
    const struct {
        const char* name;
        std::optional<std::string> perProgram;
        bool refused;
        InstallFlags flags;
        bool anotherDllStays;
        bool removed;
        const char* line;  // "" for no line
    } cases[] = {
        {"set by the installation", std::string("native,builtin"), false, 0, false, true,
         "Removed the DLL override"},
        {"changed by the player", std::string("n,b"), false, 0, false, false, ""},
        {"none", std::nullopt, false, 0, false, false, ""},
        {"server running", std::string("native,builtin"), true, 0, false, false,
         "Left the DLL override \"d3d11\"=\"native,builtin\" under HKEY_CURRENT_USER\\Software\\"
         "Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides in the Wine prefix "},
        {"simulated", std::string("native,builtin"), false, SimulateFlag, false, false,
         "Simulate: Would remove the DLL override"},
        {"not wanted", std::string("native,builtin"), false, SkipDllOverrideFlag, false, false, ""},
        // Another program's d3d11.dll back in Game\Bin loads only with the value, which may be
        // the player's own from before the installation.
        {"another program's DLL given back", std::string("native,builtin"), false, 0, true, false,
         "Kept the DLL override"},
        {"another program's DLL, simulated", std::string("native,builtin"), false, SimulateFlag,
         true, false, "Kept the DLL override"},
    };
    fake.winePrefixFolder = LayOut(Launcher::Wine, "");
    for (const auto& c : cases) {
        fake.registryValues.clear();
        fake.userValueChanges.clear();
        fake.refusal = c.refused ? std::optional<std::string>("A Wine server runs.") : std::nullopt;
        SetValue(AppKey, c.perProgram);
        const ScopedFakePlatform scope(fake);
        const std::vector<std::string> lines = LoggedLines(
            [&](HtmlLog& log) { RemoveGameDllOverride(c.flags, c.anotherDllStays, log); });
        EXPECT_EQ(fake.userValueChanges.size(), c.removed ? 1u : 0u) << c.name;
        EXPECT_EQ(fake.RegistryValueExists(platform::RegistryHive::CurrentUser,
                                           platform::RegistryView::Own, AppKey, "d3d11"),
                  c.perProgram && !c.removed)
            << c.name;
        if (std::string(c.line).empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
        if (c.refused) {
            EXPECT_NE(lines[0].find("wine reg delete"), std::string::npos);
        }
    }
}

}  // namespace
