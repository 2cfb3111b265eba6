// The verdict on the game's d3d11.dll after an installation in a Wine prefix, and the game's own
// DLL override: each launcher laid out in a home as it keeps its files, the prefix's registry
// answered by a fake machine that records its changes and can refuse them as a machine with a
// running Wine server does.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "launcher_files.h"
#include "launcher_home.h"
#include "log_capture.h"
#include "text/path_text.h"
#include "prefix_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The per-program value under this key outranks the one under GlobalKey: the case
// PlainWinePerProgramBuiltin holds "b" here and "n" there and still ends in "no". It is also the
// one key under which the tests accept a write. The path leaves out the hive, which SetValue adds
// as the current user's.
const char* const AppKey = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";
// A value here is input only. "n,b" or "native" makes a write needless, while "b" does not keep
// the installer from setting the per-program value, as the PlainWineGlobal cases show.
const char* const GlobalKey = "Software\\Wine\\DllOverrides";

// Selects the branch of LayOut. Wine stands for a plain ~/.wine prefix with no launcher's files
// around it.
enum class Launcher { Steam, Lutris, Heroic, Bottles, Wine };

// What the launcher's own files say; only the part of the case's launcher counts.
struct LauncherFiles {
    std::optional<std::string> launchOptions;  // Steam; unset: no localconfig.vdf
    // A default value is a game file without settings of its own, for which the LutrisDxvk case
    // expects DXVK to be in use.
    LutrisWine lutris;
    // Counts only together with heroicWine: switched off, it leads to a write with Wine, but with
    // Proton the HeroicProton case still expects DXVK and no write.
    bool heroicDxvk = true;
    HeroicWine heroicWine = HeroicWine::Wine;
    std::optional<bool> bottleDxvk;  // unset: no bottle.yml
};

// Leaves out the file only for Steam and Bottles, whose fields are optional. For Lutris and
// Heroic, LayOut would still write a file from the default values.
LauncherFiles NoFile() { return {}; }

LauncherFiles SteamOptions(const std::string& options) {
    LauncherFiles files;
    files.launchOptions = options;
    return files;
}

LauncherFiles LutrisSays(const LutrisWine& wine) {
    LauncherFiles files;
    files.lutris = wine;
    return files;
}

LauncherFiles HeroicSays(bool dxvk, HeroicWine wine = HeroicWine::Wine) {
    LauncherFiles files;
    files.heroicDxvk = dxvk;
    files.heroicWine = wine;
    return files;
}

// BottleSays(false) is not the same as NoFile(): the first is a readable bottle.yml that switches
// DXVK off and gives a "yes" after the write, the second has no bottle.yml and gives "unknown".
LauncherFiles BottleSays(bool dxvk) {
    LauncherFiles files;
    files.bottleDxvk = dxvk;
    return files;
}

// One row of the table below. The fields from launcher to flags describe the state before the
// installation and how it runs; opening, reason and written are what the test expects of it.
struct VerdictCase {
    const char* name;
    Launcher launcher;
    LauncherFiles files;
    // Unset leaves the registry without the value, whereas an empty string is stored as an empty
    // value. The difference matters: PlainWinePerProgramDisabled stores "" and expects the DLL to
    // count as disabled, while an unset value lets the installer write its own.
    std::optional<std::string> perProgram;
    std::optional<std::string> global;
    // Makes the fake machine turn down registry changes. In the rows that set it no value is
    // written, so the verdict has to fall back on advice to the player.
    bool refused;
    InstallFlags flags;
    // Holds a short word, "yes", "no" or "unknown", which Opening turns into the full sentence
    // start.
    const char* opening;  // the verdict line's first words
    // Searched for anywhere in the line, so a row can pin just the words that tell its case from
    // its neighbours.
    const char* reason;   // a part of the verdict line
    // Independent of the opening: a "yes" can come without a write, when DXVK or a global value
    // already does the job or the run is simulated, and BottlesUnreadable expects a write with
    // "unknown".
    bool written;         // the per-program value was set
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages; without it, it would dump the bytes of the struct.
void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

// The game's installation folder as the fake machine names it: its Windows path is its text.
fs::path InstallDir() { return "C:\\Games\\The Sims 4"; }

// Returns the exact start of the verdict line, up to and including the colon and space. A word
// other than "yes" and "no" falls through to the third sentence, so a misspelt word in a row shows
// up as a failed comparison and not as an error here.
std::string Opening(const char* loads) {
    const std::string word = loads;
    if (word == "yes") return "The game will load the mod's d3d11.dll: ";
    if (word == "no") return "The game will not load the mod's d3d11.dll: ";
    return "It cannot be told whether the game will load the mod's d3d11.dll: ";
}

// Joins a home folder for launchers with a fake machine. A test lays out the prefix, puts values
// into the fake registry, makes the fake the current platform and then reads the logged lines and
// the recorded changes. The TEST_F tests below share this fixture although it takes a parameter;
// they must not call GetParam(), since they have none.
class LoadOrderVerdict : public testing::TestWithParam<VerdictCase>, public LauncherHome {
public:
    // The verdict is wanted only under Wine, so that is the default here; NothingOnWindowsItself
    // switches it off again.
    LoadOrderVerdict() { fake.underWine = true; }

    // The prefix of `launcher`, laid out with the launcher's own files around it.
    fs::path LayOut(Launcher launcher, const LauncherFiles& files) {
        // The enum value itself never reaches the code under test; the prefix's place and the
        // files around it stand for the launcher. Each launcher has its own folder below home, so
        // one test can lay out several in turn without their files mixing.
        switch (launcher) {
            case Launcher::Steam: {
                const fs::path steam = home / ".local/share/Steam";
                const fs::path prefix =
                    Prefix(".local/share/Steam/steamapps/compatdata/1222670/pfx");
                // With no options given, the file is left out altogether and not written with
                // empty options. SteamProtonDxvk relies on this and still expects a "yes".
                if (files.launchOptions)
                    WriteSteamLaunchOptions(steam, "1234", *files.launchOptions);
                return prefix;
            }
            case Launcher::Lutris: {
                const fs::path prefix = Prefix("Games/the-sims-4");
                // The game's file names the prefix by its path, so the prefix has to be created
                // first. The same holds for Heroic below.
                WriteFile(home / ".local/share/lutris/games/the-sims-4.yml",
                          LutrisGameYml(prefix, files.lutris));
                return prefix;
            }
            case Launcher::Heroic: {
                const fs::path prefix = Prefix("Games/Heroic/Prefixes/default/Sims");
                // "Sims" appears both as the file's name and as the first field of its content,
                // and is the last folder of the prefix too; change them together.
                WriteFile(home / ".config/heroic/GamesConfig/Sims.json",
                          HeroicGameJson({"Sims", prefix, files.heroicWine, files.heroicDxvk}));
                return prefix;
            }
            case Launcher::Bottles: {
                const fs::path prefix = Prefix(".local/share/bottles/bottles/Games");
                // Skipping the file is what makes the BottlesUnreadable case. An unset value must
                // therefore not be turned into a default here.
                if (files.bottleDxvk) {
                    // The name given to the bottle is that of the prefix's last folder, "Games".
                    Bottle bottle{"Games"};
                    bottle.dxvk = *files.bottleDxvk;
                    PrefixBuilder(prefix).WriteBottleYml(bottle);
                }
                return prefix;
            }
            case Launcher::Wine: return Prefix(".wine");
        }
        // Each enumerator returns above, so this is reached only by a number outside the enum; it
        // gives the function a result on that path too.
        return {};
    }

    // Creates the folder with a system.reg that has no entries. The file only makes the folder
    // look like a prefix, since registry values come from the fake machine. The local
    // PrefixFixture ends with this function, while the tests go on using the folder by the
    // returned path.
    fs::path Prefix(const fs::path& relative) {
        PrefixFixture prefix(home / relative);
        prefix.WriteSystemReg("");
        return prefix.root();
    }

    // An unset text changes nothing; it does not delete a value that is already there. Tests that
    // loop over cases must therefore clear fake.registryValues before they call this.
    void SetValue(const char* key, const std::optional<std::string>& text) {
        if (text) {
            // Puts the value straight into the fake registry. This is not recorded in
            // userValueChanges and works while a refusal is set, so only the code under test can
            // add to that list.
            fake.SetRegistryText(
                {platform::RegistryHive::CurrentUser, platform::RegistryView::Own, key, "d3d11"},
                *text);
        }
    }

    // GoogleTest builds a new fixture for each test, so this starts fresh every time. Within one
    // test, though, refusals, values and recorded changes stay until the test resets them.
    FakePlatform fake;
};

// Runs one row of the table. The verdict must be the last line logged, and a write or a refused
// write is reported in the line just before it, which is why the checks count from the end.
TEST_P(LoadOrderVerdict, SaysWhetherTheGameLoadsTheModAndSetsTheOverrideWhereNeeded) {
    const VerdictCase& c = GetParam();
    // The prefix and the registry values must be in place before the call below, which works out
    // the launcher and the present overrides from them.
    fake.winePrefixFolder = LayOut(c.launcher, c.files);
    SetValue(AppKey, c.perProgram);
    SetValue(GlobalKey, c.global);
    if (c.refused) fake.refusal = "A Wine server runs for the prefix.";
    // platform::Current() gives the fake as long as this object lives, so it must stay in scope
    // until the calls that use it are done.
    const ScopedFakePlatform scope(fake);

    const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
        SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                  InstallDir(), c.flags, log);
    });

    // An ASSERT and not an EXPECT, because lines.back() on an empty list would be undefined. The
    // one on last guards the accesses through it in the same way.
    ASSERT_FALSE(lines.empty());
    const auto last = LevelAndTextOf(lines.back());
    ASSERT_TRUE(last);
    // rfind with position 0 can match only at the start of the text, so this is a "starts with"
    // test; a match further on gives npos.
    EXPECT_EQ(last->second.rfind(Opening(c.opening), 0), 0u) << last->second;
    EXPECT_NE(last->second.find(c.reason), std::string::npos) << last->second;
    // Taken from what the fake recorded and not from the log, so a line that claims a write
    // without one would not pass.
    const bool written = !fake.userValueChanges.empty();
    EXPECT_EQ(written, c.written);
    if (written) {
        // Exactly one change is allowed: a second write, for instance to the global key as well,
        // fails here even if the first one is right.
        ASSERT_EQ(fake.userValueChanges.size(), 1u);
        EXPECT_EQ(fake.userValueChanges[0].key, AppKey);
        EXPECT_EQ(fake.userValueChanges[0].value, "d3d11");
        EXPECT_EQ(fake.userValueChanges[0].data, std::optional<std::string>("native,builtin"));
        EXPECT_NE(lines[lines.size() - 2].find(
                      "The installer set the DLL override \"d3d11\"=\"native,builtin\""),
                  std::string::npos);
        // The player may have several prefixes, so the line has to name the one that was changed.
        EXPECT_NE(lines[lines.size() - 2].find(PathText(*fake.winePrefixFolder)),
                  std::string::npos);
    }
    // A refusal is reported only where a write was tried. Rows that end in "yes" needed none, and
    // the size check keeps size() - 2 from wrapping round when the verdict is the only line.
    // PlainWineServerRunning passes through here: refused, nothing written, opening "no", so the
    // line before the verdict must carry the refusal's text.
    if (c.refused && !written && std::string(c.opening) != "yes" && lines.size() > 1) {
        EXPECT_NE(lines[lines.size() - 2].find("A Wine server runs for the prefix."),
                  std::string::npos);
    }
}

// The first field is an optional switch: false turns DXVK off for the game, whereas
// LutrisBuiltinOverride passes std::nullopt there to leave it unset.
const LutrisWine NoDxvkLutris{false};

// After the launcher's files, a row gives the per-program value, the global value, the refusal,
// the flags, the opening, a part of the reason and whether a value is written. Neighbouring rows
// often differ in one input. With d3d11=b in Steam's launch options the answer is still "yes"
// while Proton uses DXVK, but it turns to "no" once PROTON_USE_WINED3D=1 is there too. PlainWine
// writes and says "yes"; with a refusal, or with SkipDllOverrideFlag, the same prefix gives "no"
// and a setting for the player to make by hand.
INSTANTIATE_TEST_SUITE_P(
    Launchers, LoadOrderVerdict,
    testing::Values(
        VerdictCase{"SteamProtonDxvk",
                    Launcher::Steam,
                    NoFile(),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Steam's Proton uses DXVK, which loads a game's own d3d11.dll",
                    false},
        VerdictCase{"SteamProtonDxvkOverPlayersBuiltin",
                    Launcher::Steam,
                    SteamOptions("WINEDLLOVERRIDES=\"d3d11=b\" %command%"),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Steam's Proton uses DXVK",
                    false},
        VerdictCase{"SteamWineD3D",
                    Launcher::Steam,
                    SteamOptions("PROTON_USE_WINED3D=1 %command%"),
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
            SteamOptions("PROTON_USE_WINED3D=1 %command%"),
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
                    SteamOptions("PROTON_USE_WINED3D=1 WINEDLLOVERRIDES=d3d11=b %command%"),
                    {},
                    {},
                    false,
                    0,
                    "no",
                    "set d3d11=n,b in WINEDLLOVERRIDES",
                    false},
        VerdictCase{"SteamNoD3D11",
                    Launcher::Steam,
                    SteamOptions("PROTON_NO_D3D11=1 %command%"),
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
                    LutrisSays({}),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "Lutris uses DXVK for the game",
                    false},
        VerdictCase{"LutrisNoDxvk",
                    Launcher::Lutris,
                    LutrisSays(NoDxvkLutris),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "DXVK is switched off for the game in Lutris; the installer set",
                    true},
        VerdictCase{"LutrisNoDxvkGlobalNative",
                    Launcher::Lutris,
                    LutrisSays(NoDxvkLutris),
                    {},
                    "native",
                    false,
                    0,
                    "yes",
                    "the prefix's global value",
                    false},
        VerdictCase{"LutrisBuiltinOverride",
                    Launcher::Lutris,
                    LutrisSays({std::nullopt, {{"d3d11", "builtin"}}}),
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
                    HeroicSays(true),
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
                    HeroicSays(true),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above",
                    true},
        VerdictCase{"HeroicNoDxvk",
                    Launcher::Heroic,
                    HeroicSays(false),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"HeroicProton",
                    Launcher::Heroic,
                    HeroicSays(false, HeroicWine::Proton),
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
                    BottleSays(true),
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
                    BottleSays(true),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above",
                    true},
        VerdictCase{"BottlesNoDxvk",
                    Launcher::Bottles,
                    BottleSays(false),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"BottlesUnreadable",
                    Launcher::Bottles,
                    NoFile(),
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
                    NoFile(),
                    {},
                    {},
                    false,
                    0,
                    "yes",
                    "the installer set the game's own override above.",
                    true},
        VerdictCase{"PlainWineGlobalBuiltin",
                    Launcher::Wine,
                    NoFile(),
                    {},
                    "b",
                    false,
                    0,
                    "yes",
                    "the installer set",
                    true},
        VerdictCase{"PlainWineGlobalNative",
                    Launcher::Wine,
                    NoFile(),
                    {},
                    "n,b",
                    false,
                    0,
                    "yes",
                    "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is "
                    "\"n,b\"",
                    false},
        VerdictCase{"PlainWinePerProgramBuiltin", Launcher::Wine, NoFile(), "b", "n", false, 0,
                    "no", "Set that value to native,builtin: wine reg add", false},
        VerdictCase{"PlainWinePerProgramDisabled",
                    Launcher::Wine,
                    NoFile(),
                    "",
                    {},
                    false,
                    0,
                    "no",
                    "which disables it: the game itself will not start",
                    false},
        VerdictCase{"PlainWineServerRunning",
                    Launcher::Wine,
                    NoFile(),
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
                    NoFile(),
                    {},
                    {},
                    false,
                    SkipDllOverrideFlag,
                    "no",
                    "Start the game with WINEDLLOVERRIDES=\"d3d11=n,b\" in its environment.",
                    false},
        VerdictCase{"PlainWineSimulated",
                    Launcher::Wine,
                    NoFile(),
                    {},
                    {},
                    false,
                    SimulateFlag,
                    "yes",
                    "a real installation would set the game's own override above.",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// PlainWineSimulated above checks only the verdict of a simulated run. This test pins the line
// before it word for word, with the key and the prefix it names.
TEST_F(LoadOrderVerdict, SimulateSaysWhatItWouldSet) {
    fake.winePrefixFolder = LayOut(Launcher::Wine, NoFile());
    const ScopedFakePlatform scope(fake);
    const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
        SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                  InstallDir(), SimulateFlag, log);
    });
    // A simulated run logs as many lines as a real one that writes: the override step and then the
    // verdict.
    ASSERT_EQ(lines.size(), 2u);
    // NoticeLine builds the complete log line, so its level is compared along with its text.
    EXPECT_EQ(lines[0], NoticeLine("Simulate: Would set the DLL override \"d3d11\"=\"native,"
                                   "builtin\" under HKEY_CURRENT_USER\\" +
                                   std::string(AppKey) + " in the Wine prefix " +
                                   PathText(*fake.winePrefixFolder) + "."));
}

// Without Wine there are no DLL overrides to set, so both the installation's and the
// uninstallation's step must do nothing and stay silent, in a simulated run as in a real one.
TEST_F(LoadOrderVerdict, NothingOnWindowsItself) {
    fake.underWine = false;
    const ScopedFakePlatform scope(fake);
    for (InstallFlags flags : {0u, SimulateFlag}) {
        // Both calls write to the same log, so one check for an empty list covers the two of them.
        EXPECT_TRUE(
            LoggedLines([&](HtmlLog& log) {
                SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                          InstallDir(), flags, log);
                RemoveGameDllOverride(*platform::Current(), GamePrefixOf(*platform::Current()),
                                      flags, false, log);
            }).empty());
    }
    // Silence alone would not prove that nothing happened, so the registry is checked as well,
    // once for both rounds.
    EXPECT_TRUE(fake.userValueChanges.empty());
}

// A write that a running Wine server refused: the verdict names what runs and, instead of
// ending it, the launcher's own setting; so does the uninstallation's line about what is left.
TEST_F(LoadOrderVerdict, ARunningServerIsNamedWithTheLaunchersSettingInstead) {
    const struct {
        const char* name;
        Launcher launcher;
        LauncherFiles files;
        // Given to the fake as the launcher whose server refuses. An empty name stands for a
        // server that belongs to no known launcher, for which the messages speak of "the Wine
        // program in this prefix".
        const char* serverLauncher;
        const char* fix;  // the end of the verdict line
    } cases[] = {
        {"Bottles' server", Launcher::Bottles, BottleSays(false), "Bottles (Flatpak)",
         "Once Wine's server of Bottles (Flatpak) has ended, as the warning above says, run the "
         "installer again; or, without ending it: In Bottles, add the DLL override d3d11 as "
         "Native, then Builtin to the bottle (Settings, Advanced, DLL Overrides)."},
        {"Steam's server", Launcher::Steam, SteamOptions("PROTON_USE_WINED3D=1 %command%"),
         "Steam's Proton",
         "Once Wine's server of Steam's Proton has ended, as the warning above says, run the "
         "installer again; or, without ending it: In Steam, add "
         "WINEDLLOVERRIDES=\"d3d11=n,b\" before %command% in the game's launch options."},
        {"a server of no launcher", Launcher::Wine, NoFile(), "",
         "Once the Wine program in this prefix has ended, as the warning above says, run the "
         "installer again; or, without ending it: Start the game with "
         "WINEDLLOVERRIDES=\"d3d11=n,b\" in its environment."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round stored the per-program value for its removal step. Left in place, it
        // would already be the override that the next round expects to be missing, and no write
        // would be tried.
        fake.registryValues.clear();
        fake.winePrefixFolder = LayOut(c.launcher, c.files);
        fake.refusal = "A Wine server runs for the prefix.";
        fake.refusingServer = c.serverLauncher;
        const ScopedFakePlatform scope(fake);
        const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
            SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()),
                                      InstallDir(), 0, log);
        });
        // The refused write gives the first line and the verdict the second.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("Could not set the DLL override"), std::string::npos) << lines[0];
        const auto last = LevelAndTextOf(lines.back());
        ASSERT_TRUE(last);
        EXPECT_EQ(last->second.rfind(Opening("no"), 0), 0u) << last->second;
        const std::string fix = c.fix;
        // Guards the subtraction in the next line, which would wrap round for a text shorter than
        // the expected end.
        ASSERT_GE(last->second.size(), fix.size());
        // Compares only the end of the line, since the reason that comes before the advice differs
        // from launcher to launcher.
        EXPECT_EQ(last->second.substr(last->second.size() - fix.size()), fix);

        // The refused write left the registry without the value, so it is put there by hand to
        // give the removal something to find. The refusal is still set, so the removal is turned
        // down as well.
        SetValue(AppKey, std::string("native,builtin"));
        const std::vector<std::string> removal = LoggedLines([&](HtmlLog& log) {
            RemoveGameDllOverride(*platform::Current(), GamePrefixOf(*platform::Current()), 0,
                                  false, log);
        });
        ASSERT_EQ(removal.size(), 1u);
        // For "Steam's Proton" this gives "Wine's server of Steam's Proton has ended: wine reg
        // delete"; for the empty name it gives the sentence without a launcher. Either way the
        // command for removing the value by hand follows.
        const std::string ended = std::string(c.serverLauncher).empty()
                                      ? "the Wine program in this prefix has ended: wine reg delete"
                                      : "Wine's server of " + std::string(c.serverLauncher) +
                                            " has ended: wine reg delete";
        EXPECT_NE(removal[0].find("Remove it once " + ended), std::string::npos) << removal[0];
        // Covers both steps of the round: neither the refused write nor the refused removal may be
        // recorded as a change.
        EXPECT_TRUE(fake.userValueChanges.empty());
    }
}

// The value counts as the installation's own only if its text is exactly "native,builtin". A
// player's "n,b" means the same to Wine but is left alone without a word.
TEST_F(LoadOrderVerdict, UninstallRemovesOnlyTheValueTheInstallationSets) {
    const struct {
        const char* name;
        std::optional<std::string> perProgram;
        bool refused;
        InstallFlags flags;
        // Passed on to RemoveGameDllOverride. When true, the value stays even though its text is
        // the installation's.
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
    // One prefix serves all rows, as only the registry, the refusal and the flags change between
    // them.
    fake.winePrefixFolder = LayOut(Launcher::Wine, NoFile());
    for (const auto& c : cases) {
        // Both lists carry over from the row before: a left-over value would spoil the row "none",
        // and a left-over change would be counted again below.
        fake.registryValues.clear();
        fake.userValueChanges.clear();
        // Assigned in each round, also when there is no refusal, because the one of the "server
        // running" row would otherwise stay in force for the rows after it.
        fake.refusal = c.refused ? std::optional<std::string>("A Wine server runs.") : std::nullopt;
        SetValue(AppKey, c.perProgram);
        const ScopedFakePlatform scope(fake);
        const std::vector<std::string> lines = LoggedLines([&](HtmlLog& log) {
            RemoveGameDllOverride(*platform::Current(), GamePrefixOf(*platform::Current()), c.flags,
                                  c.anotherDllStays, log);
        });
        EXPECT_EQ(fake.userValueChanges.size(), c.removed ? 1u : 0u) << c.name;
        // The value must be there afterwards just when the row had one and did not remove it. For
        // "n,b" that is true, for the row "none" false, and for the first row false again, because
        // it was removed.
        EXPECT_EQ(fake.RegistryValueExists(platform::RegistryHive::CurrentUser,
                                           platform::RegistryView::Own, AppKey, "d3d11"),
                  c.perProgram && !c.removed)
            << c.name;
        // Rows without a line demand complete silence, so the checks on lines[0] further down are
        // skipped for them.
        if (std::string(c.line).empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.name << ": " << lines[0];
        // When the removal is refused, the line must also give the player the command to do it
        // later.
        if (c.refused) {
            EXPECT_NE(lines[0].find("wine reg delete"), std::string::npos);
        }
    }
}

}  // namespace
