// What the launchers' own files add to the game's d3d11 load order: Steam's launch options
// under Proton's rules, Lutris' game and runner files, Heroic's game settings, Bottles'
// bottle.yml.
#include <gtest/gtest.h>

#include "wine/launchers/launchers.h"

namespace fs = std::filesystem;

namespace {

// The d3d11 order that an environment passes: "n", "b", "disabled", or "none" when it names
// none, then the deciding setting's reason.
std::string D3d11Of(const wine::LaunchEnvironment& environment) {
    // Null when no setting of the environment names d3d11, which is not the same as disabling it.
    const wine::OverrideSetting* setting = wine::DecidingSetting(environment, "d3d11");
    if (!setting) return "none";
    // Dereferenced unchecked: this relies on the deciding setting's text holding an entry for
    // d3d11.
    const wine::LoadOrder order = *wine::OverrideIn(setting->overrides, "d3d11");
    // Tested before NativeFirst, which is false for Disabled as well and would turn it into "b".
    if (order == wine::LoadOrder::Disabled) return "disabled";
    return wine::NativeFirst(order) ? "n" : "b";
}

// The options are split into words as a shell does it, with the quotes taken off and \" inside
// double quotes kept as a quote. Words such as gamemoderun are passed over, and 1X=2 and -x=y are
// not variables because of how their names begin. The last value of a repeated name stays, and an
// unclosed quote leaves no variables.
TEST(LauncherOverridesTest, LaunchOptionsSetTheVariablesBeforeCommand) {
    const struct {
        const char* options;
        wine::Environment environment;
    } cases[] = {
        {"", {}},
        {"PROTON_USE_WINED3D=1 %command%", {{"PROTON_USE_WINED3D", "1"}}},
        {"WINEDLLOVERRIDES=\"d3d11=n,b\" %command% -w", {{"WINEDLLOVERRIDES", "d3d11=n,b"}}},
        {"WINEDLLOVERRIDES='d3d11=b;dxgi=n' gamemoderun %command%",
         {{"WINEDLLOVERRIDES", "d3d11=b;dxgi=n"}}},
        {"A=1 A=2 %command%", {{"A", "2"}}},
        {"PROTON_NO_D3D11=1", {}},  // no %command%: the words are the game's arguments
        {"%command% PROTON_NO_D3D11=1", {}},
        {"X=\"a \\\"b\\\"\" 1X=2 -x=y %command%", {{"X", "a \"b\""}}},
        {"X=\"unclosed %command%", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wine::LaunchOptionsEnvironment(c.options), c.environment) << c.options;
}

TEST(LauncherOverridesTest, ProtonPassesDxvkUnlessTheOptionsSayOtherwise) {
    // The first two texts open the reasons that the rows look for, such as "Steam's Proton uses
    // DXVK".
    const wine::ProtonSource steam{"Steam's Proton", "the launch options",
                                   "In Steam, in the game's launch options"};
    // PROTON_USE_WINED3D hides PROTON_USE_WINED3D11 when both are set: with 0 and 1 DXVK stays on.
    // WINED3D only takes Proton's own d3d11 entry away, so a d3d11=b of the player's then decides,
    // where otherwise Proton's later n wins. PROTON_NO_D3D11=1 disables the DLL even against
    // d3d11=n.
    const struct {
        wine::Environment environment;
        const char* d3d11;
        const char* reason;
    } cases[] = {
        {{}, "n", "Steam's Proton uses DXVK"},
        {{{"PROTON_USE_WINED3D", "1"}}, "none", ""},
        {{{"PROTON_USE_WINED3D11", "1"}}, "none", ""},
        {{{"PROTON_USE_WINED3D", "0"}}, "n", "DXVK"},
        {{{"PROTON_USE_WINED3D", "yes"}}, "none", ""},  // any value but "" and "0"
        {{{"PROTON_USE_WINED3D", "0"}, {"PROTON_USE_WINED3D11", "1"}}, "n", "DXVK"},
        {{{"PROTON_NO_D3D11", ""}}, "n", "DXVK"},
        {{{"PROTON_NO_D3D11", "1"}}, "disabled", "the launch options set PROTON_NO_D3D11=1"},
        {{{"WINEDLLOVERRIDES", "d3d11=b"}}, "n", "DXVK"},  // Proton's entries come after
        {{{"WINEDLLOVERRIDES", "d3d11=b"}, {"PROTON_USE_WINED3D", "1"}},
         "b",
         "the launch options set WINEDLLOVERRIDES=\"d3d11=b\""},
        {{{"WINEDLLOVERRIDES", "dxgi=b"}, {"PROTON_USE_WINED3D", "1"}}, "none", ""},
        {{{"WINEDLLOVERRIDES", "d3d11=n"}, {"PROTON_NO_D3D11", "1"}},
         "disabled",
         "PROTON_NO_D3D11"},
    };
    for (const auto& c : cases) {
        const wine::LaunchEnvironment environment =
            wine::ProtonEnvironment(c.environment, steam, "d3d11");
        EXPECT_EQ(D3d11Of(environment), c.d3d11) << c.reason;
        const wine::OverrideSetting* setting = wine::DecidingSetting(environment, "d3d11");
        // With no deciding setting there is no reason to search, so the environment's note has to
        // say that nothing is passed.
        if (setting) {
            EXPECT_NE(setting->reason.find(c.reason), std::string::npos) << c.reason;
        } else {
            EXPECT_NE(environment.note.find("passes nothing for d3d11"), std::string::npos);
        }
    }
}

// Options merge one by one, the game's file over the runner's, and DXVK is on when neither file
// speaks of it. DXVK gives d3d11 the order n unless the overrides have an entry for d3d11, which
// takes its place even if its value is then dropped: with DXVK on, "d3d11: b" gives b and "d3d11:
// N" gives none.
TEST(LauncherOverridesTest, LutrisGameOptionsOverTheRunnersDefaults) {
    const struct {
        const char* game;
        const char* runner;
        const char* d3d11;
    } cases[] = {
        {"game:\n  prefix: /p\n", "", "n"},
        {"game:\n  prefix: /p\nwine:\n  dxvk: false\n", "", "none"},
        {"game:\n  prefix: /p\n", "wine:\n  dxvk: false\n", "none"},
        {"game:\n  prefix: /p\nwine:\n  dxvk: true\n", "wine:\n  dxvk: false\n", "n"},
        {"wine:\n  overrides:\n    d3d11: b\n", "", "b"},
        {"wine:\n  dxvk: false\n", "wine:\n  overrides:\n    d3d11: native\n", "n"},
        {"wine:\n  dxvk: false\n  overrides:\n    dxgi: n\n", "wine:\n  overrides:\n    d3d11: b\n",
         "none"},  // the game's overrides replace the runner's
        // Lutris' own WINEDLLOVERRIDES replaces the one of the system options.
        {"wine:\n  dxvk: false\nsystem:\n  env:\n    WINEDLLOVERRIDES: d3d11=n,b\n", "", "none"},
        {"system:\n  env:\n    WINEDLLOVERRIDES: d3d11=b\n", "", "n"},
        {"game: {prefix: /p}\n", "wine: [broken\n", "n"},
        // Values that Lutris does not know are dropped.
        {"wine:\n  dxvk: false\n  overrides:\n    d3d11: N\n", "", "none"},
        {"wine:\n  dxvk: false\n  overrides:\n    d3d11: Native\n", "", "none"},
        {"wine:\n  overrides:\n    d3d11: N\n", "", "none"},  // DXVK's entry replaced, dropped
        {"wine:\n  overrides:\n    d3d11: disabled\n", "", "disabled"},
        {"wine:\n  dxvk: false\n  overrides:\n    d3d11: n, b\n", "", "n"},
    };
    for (const auto& c : cases) {
        const std::optional<wine::LaunchEnvironment> environment =
            wine::LutrisEnvironment(c.game, c.runner, "d3d11");
        // ASSERT rather than EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(environment) << c.game;
        EXPECT_EQ(D3d11Of(*environment), c.d3d11) << c.game << "---" << c.runner;
    }
    // A game file that cannot be parsed gives no environment, while a broken runner file, as in a
    // row above, only leaves the defaults in force.
    EXPECT_FALSE(wine::LutrisEnvironment("game: [broken\n", "", "d3d11"));
}

// Names are grouped by value and sorted within a group, whatever the input order: c, a and b with
// n, n and "b,n" become "b=b,n;a,c=n". winemenubuilder is added with an empty value and replaces
// one that was given, so it shares a group with "dxgi" set to "". D3D11 and d3d11 count as two
// names here, so DXVK's entry is added beside D3D11=b and, coming later, wins in Wine.
TEST(LauncherOverridesTest, LutrisWritesItsOverridesByValue) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    const struct {
        Entries overrides;
        bool dxvk;
        const char* text;
    } cases[] = {
        {{}, true, "d3d11=n;winemenubuilder="},
        {{}, false, "winemenubuilder="},
        {{{"d3d11", "native,builtin"}, {"dxgi", "b"}, {"xinput1_3", "native"}},
         false,
         "d3d11=n,b;dxgi=b;xinput1_3=n;winemenubuilder="},
        {{{"D3D11", "b"}}, true, "D3D11=b;d3d11=n;winemenubuilder="},
        {{{"winemenubuilder", "n"}, {"d3d11", "N"}}, false, "winemenubuilder="},
        {{{"d3d11", "d"}, {"dxgi", ""}}, false, "d3d11=d;dxgi,winemenubuilder="},
        {{{"c", "n"}, {"a", "n"}, {"b", "b,n"}}, false, "b=b,n;a,c=n;winemenubuilder="},
        {{{"d3d11", "b"}, {"d3d11", "n"}}, true, "d3d11=n;winemenubuilder="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wine::LutrisOverridesText(c.overrides, c.dxvk, "d3d11"), c.text) << c.text;
}

TEST(LauncherOverridesTest, HeroicGamesOfThePrefix) {
    const fs::path prefix = "/nowhere/prefix";
    // The settings are spliced in after winePrefix and so must begin with a comma. The entry "x"
    // is a number, not a game, and has to be passed over.
    const auto game = [](const std::string& settings) {
        return "{\"Sims\": {\"winePrefix\": \"/nowhere/prefix\"" + settings + "}, \"x\": 1}";
    };
    const struct {
        std::string json;
        // One item for each game of the prefix. {"none"} is a game that passes nothing for d3d11,
        // while {} means that no game matched, because of another prefix or broken JSON. A game
        // with a Proton wineVersion follows Proton's rules, so it gets n even with autoInstallDxvk
        // false.
        std::vector<std::string> d3d11;
    } cases[] = {
        // Heroic's DXVK is the prefix's global value: it passes nothing for d3d11.
        {game(""), {"none"}},
        {game(", \"autoInstallDxvk\": true"), {"none"}},
        {game(", \"autoInstallDxvk\": false"), {"none"}},
        {game(", \"autoInstallDxvk\": false, \"enviromentOptions\": [{\"key\": "
              "\"WINEDLLOVERRIDES\", \"value\": \"d3d11=n,b\"}]"),
         {"n"}},
        {game(", \"autoInstallDxvk\": true, \"enviromentOptions\": [{\"key\": "
              "\"WINEDLLOVERRIDES\", \"value\": \"d3d11=b\"}]"),
         {"b"}},
        {game(", \"wineVersion\": {\"type\": \"proton\"}, \"autoInstallDxvk\": false"), {"n"}},
        {game(", \"wineVersion\": {\"type\": \"proton\"}, \"enviromentOptions\": [{\"key\": "
              "\"PROTON_NO_D3D11\", \"value\": \"1\"}]"),
         {"disabled"}},
        {"{\"Other\": {\"winePrefix\": \"/nowhere/other\"}}", {}},
        {"{broken", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        for (const auto& environment : wine::HeroicEnvironments(c.json, prefix, "/home/p", "d3d11"))
            found.push_back(D3d11Of(environment));
        EXPECT_EQ(found, c.d3d11) << c.json;
    }
}

// DLL_Overrides wins over WINEDLLOVERRIDES from Environment_Variables: with b in the variable and
// n,b in the overrides the result is n. An empty override disables the DLL, unlike a missing one,
// which gives none.
TEST(LauncherOverridesTest, BottlesBottleFile) {
    const struct {
        const char* yaml;
        const char* d3d11;
    } cases[] = {
        // Bottles' DXVK is the prefix's global value: it passes nothing for d3d11.
        {"Parameters:\n  dxvk: true\n", "none"},
        {"Parameters:\n  dxvk: true\nEnvironment_Variables:\n  WINEDLLOVERRIDES: d3d11=b\n", "b"},
        {"Environment_Variables:\n  WINEDLLOVERRIDES: d3d11=b\nDLL_Overrides:\n  d3d11: n,b\n",
         "n"},
        {"Parameters:\n  dxvk: false\n", "none"},
        {"Name: Games\n", "none"},
        {"Parameters:\n  dxvk: true\nDLL_Overrides:\n  d3d11: builtin\n", "b"},
        {"Parameters:\n  dxvk: false\nEnvironment_Variables:\n  WINEDLLOVERRIDES: d3d11=n\n", "n"},
        {"Parameters:\n  dxvk: false\nDLL_Overrides:\n  d3d11: ''\n", "disabled"},
    };
    for (const auto& c : cases) {
        const std::optional<wine::LaunchEnvironment> environment =
            wine::BottlesEnvironment(c.yaml, "d3d11");
        ASSERT_TRUE(environment) << c.yaml;
        EXPECT_EQ(D3d11Of(*environment), c.d3d11) << c.yaml;
    }
    // A list is valid YAML but has no sections to read, so it is refused like the unclosed text
    // below. A map without any known section, such as "Name: Games", is accepted.
    EXPECT_FALSE(wine::BottlesEnvironment("[1, 2]", "d3d11"));
    EXPECT_FALSE(wine::BottlesEnvironment("Parameters: {dxvk: [\n", "d3d11"));
}

}  // namespace
