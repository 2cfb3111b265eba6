// Wine's own reading of DLL load orders: order texts, WINEDLLOVERRIDES, and the precedence of
// a launcher's settings over the prefix's per-program and global registry values.
#include <gtest/gtest.h>

#include "wine/dll_load_order.h"

using wine::LoadOrder;
using wine::Loads;

namespace {

// Only the first letter of a word counts, in either case: "builtin" ends in n and "disabled" has a
// b inside, yet neither letter adds to the order. Commas, blanks and tabs separate words, and a
// repeated word changes nothing. A text that yields neither n nor b, the empty one included, means
// Disabled.
TEST(LoadOrderTest, OrderTextsReadAsWineReadsThem) {
    const struct {
        const char* text;
        LoadOrder order;
    } cases[] = {
        {"n", LoadOrder::Native},
        {"native", LoadOrder::Native},
        {"N,B", LoadOrder::NativeBuiltin},
        {"native,builtin", LoadOrder::NativeBuiltin},
        {" n , b ", LoadOrder::NativeBuiltin},
        {"b", LoadOrder::Builtin},
        {"builtin", LoadOrder::Builtin},
        {"b,n", LoadOrder::BuiltinNative},
        {"b\tn", LoadOrder::BuiltinNative},
        {"", LoadOrder::Disabled},
        {"d", LoadOrder::Disabled},
        {"disabled", LoadOrder::Disabled},
        {"x,n", LoadOrder::Native},  // words of other letters count for nothing
        {"n,n,b", LoadOrder::NativeBuiltin},
    };
    for (const auto& c : cases) EXPECT_EQ(wine::ParseLoadOrder(c.text), c.order) << c.text;
    // NativeFirst asks only what is tried first, so BuiltinNative fails although it allows a
    // native DLL. Disabled tries nothing and fails too.
    EXPECT_TRUE(wine::NativeFirst(LoadOrder::Native));
    EXPECT_TRUE(wine::NativeFirst(LoadOrder::NativeBuiltin));
    EXPECT_FALSE(wine::NativeFirst(LoadOrder::BuiltinNative));
    EXPECT_FALSE(wine::NativeFirst(LoadOrder::Disabled));
}

// OverrideIn gives the order of the last entry that names the module. "d3d11=" names it and yields
// Disabled, while nullopt means that no entry names it, so a caller can go on to the registry.
// Case and a .dll ending are ignored, but d3d11.exe is another name.
TEST(LoadOrderTest, WineDllOverridesNamesTheModuleAsWineFindsIt) {
    // The name asked for carries no .dll ending, in the form that LoadOrderNames returns.
    const char* const path = "C:\\G\\Game\\Bin\\d3d11";
    // In the last two rows the text before '=' splits at its blanks into "C:\Die", "Sims" and
    // "4\d3d11", and each of the three gets the order b. The full path therefore finds nothing,
    // while "4\d3d11" finds Builtin.
    const struct {
        const char* overrides;
        const char* name;
        std::optional<LoadOrder> order;
    } cases[] = {
        {"d3d11=n", "d3d11", LoadOrder::Native},
        {"D3D11.DLL=n,b", "d3d11", LoadOrder::NativeBuiltin},
        {"dxgi,d3d11=b", "d3d11", LoadOrder::Builtin},
        {"dxgi d3d11=b", "d3d11", LoadOrder::Builtin},
        {"d3d11=b;d3d11=n", "d3d11", LoadOrder::Native},  // a later entry wins
        {"d3d11=n;dxgi=b", "d3d11", LoadOrder::Native},
        {";;d3d11=;", "d3d11", LoadOrder::Disabled},
        {"d3d11", "d3d11", std::nullopt},  // no '=': Wine skips the entry
        {"d3d11=n;d3d11", "d3d11", LoadOrder::Native},
        {"d3d1=n;d3d11x=n;d3d11.exe=n", "d3d11", std::nullopt},
        {"", "d3d11", std::nullopt},
        {"*d3d11=b", "d3d11", std::nullopt},  // each name form is a name of its own
        {"*D3D11.dll=b;d3d11=n", "*d3d11", LoadOrder::Builtin},
        {"c:\\g\\game\\bin\\D3D11.dll=n", path, LoadOrder::Native},
        // Names end at a blank: a path with one never names the DLL.
        {"C:\\Die Sims 4\\d3d11=b", "C:\\Die Sims 4\\d3d11", std::nullopt},
        {"C:\\Die Sims 4\\d3d11=b", "4\\d3d11", LoadOrder::Builtin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wine::OverrideIn(c.overrides, c.name), c.order) << c.overrides << " " << c.name;
}

TEST(LoadOrderTest, TheLoaderTriesThePathThenTheStarredThenThePlainName) {
    using Names = std::vector<std::string>;
    const struct {
        const char* path;
        Names names;
    } cases[] = {
        {"C:\\Games\\Die Sims 4\\Game\\Bin\\d3d11.dll",
         {"C:\\Games\\Die Sims 4\\Game\\Bin\\d3d11", "*d3d11", "d3d11"}},
        {"Z:\\home\\me\\D3D11.DLL", {"Z:\\home\\me\\D3D11", "*D3D11", "D3D11"}},
        {"\\??\\C:\\a\\d3d11.dll", {"C:\\a\\d3d11", "*d3d11", "d3d11"}},
        {"C:/a\\b/d3d11.dll", {"C:/a\\b/d3d11", "*d3d11", "d3d11"}},
        {"C:d3d11.dll", {"C:d3d11", "*d3d11", "d3d11"}},
        {"C:\\v1.2\\d3d11", {"C:\\v1.2\\d3d11", "*d3d11", "d3d11"}},
        {"C:\\a\\d3d11.dll.dll", {"C:\\a\\d3d11.dll", "*d3d11.dll", "d3d11.dll"}},
        {"d3d11.dll", {"d3d11", "*d3d11"}},  // a bare name: itself first, no third form
    };
    for (const auto& c : cases) EXPECT_EQ(wine::LoadOrderNames(c.path), c.names) << c.path;
}

// One launcher configuration with the given WINEDLLOVERRIDES parts, in order.
wine::LauncherPart Launcher(std::vector<std::vector<std::string>> environments) {
    // The outer list holds configurations, the inner one the settings of a configuration. So {{}}
    // is one configuration that sets nothing, while {} is a launcher with no known configuration,
    // and the two lead to different verdicts.
    wine::LauncherPart part{"Steam", {}, {}, "Set the launcher's override."};
    for (const auto& settings : environments) {
        wine::LaunchEnvironment environment;
        // The override's text goes into both reason and fix, so that a row can tell which of
        // several settings decided.
        for (const std::string& overrides : settings)
            environment.settings.push_back({overrides, "part " + overrides, "fix " + overrides});
        part.environments.push_back(environment);
    }
    return part;
}

const char* const GamePath = "C:\\G\\Game\\Bin\\d3d11";
using Value = std::optional<std::string>;

// The registry's values under the three names, path first; `setBy` for the plain name's
// per-program value set in this run.
wine::RegistryOverrides Registry(Value appPath, Value globalPath, Value appStar, Value globalStar,
                                 Value app, Value global, std::string setBy = {}) {
    // Each row is a name with its per-program and then its global value. An unset Value means that
    // the registry holds none and the search goes on; an empty text is a value, ends the search
    // and disables the DLL.
    return {
        {{GamePath, appPath, globalPath}, {"*d3d11", appStar, globalStar}, {"d3d11", app, global}},
        setBy};
}

wine::RegistryOverrides Plain(Value app, Value global, std::string setBy = {}) {
    return Registry({}, {}, {}, {}, app, global, setBy);
}

// The name is the outer step of the search and the place the inner one: all three places are asked
// for the path, then for the starred name, then for the plain one. With d3d11=n in the environment
// and a global value b for the path, the path's round already ends at b, so the environment's
// plain name is not reached and the verdict is No.
TEST(LoadOrderTest, EachNameInTurnInTheEnvironmentThePerProgramThenTheGlobalValue) {
    const wine::RegistryNames names{"APP", "GLOBAL", "d3d11"};
    const struct {
        const char* name;
        // Configurations are judged one by one. With {{"d3d11=n"}, {}} and an empty registry the
        // first gives Yes and the second falls to Wine's built-in DLL, so the verdict is Unknown;
        // a per-program value n makes both agree on Yes.
        wine::LauncherPart launcher;
        wine::RegistryOverrides registry;
        Loads loads;
        // Told apart from a plain No because a disabled d3d11 keeps the game from starting at all.
        bool disabled;
        const char* reason;  // a part of the reason
        // Empty when the verdict must offer no fix, as in the Yes and Unknown rows; each No row
        // names one.
        const char* fix;
    } cases[] = {
        {"launcher native", Launcher({{"d3d11=n"}}), Plain("b", "b"), Loads::Yes, false,
         "part d3d11=n", ""},
        {"later launcher part wins",
         Launcher({{"d3d11=n", "d3d11="}}),
         {},
         Loads::No,
         true,
         "part d3d11=, which disables it: the game itself will not start",
         "fix d3d11="},
        {"launcher part not naming d3d11", Launcher({{"dxgi=b"}}), Plain("n,b", {}), Loads::Yes,
         false, "per-program value APP \"d3d11\" is \"n,b\"", ""},
        {"per-program over global", Launcher({{}}), Plain("b", "n"), Loads::No, false,
         "per-program value APP \"d3d11\" is \"b\"", "wine reg add \"APP\" /v d3d11"},
        {"global", Launcher({{}}), Plain({}, "native"), Loads::Yes, false,
         "global value GLOBAL \"d3d11\" is \"native\"", ""},
        {"Wine's default",
         Launcher({{}}),
         {},
         Loads::No,
         false,
         "Wine loads its own built-in d3d11.dll first",
         "Set the launcher's override."},
        {"set in this run", Launcher({{}}), Plain("native,builtin", "b", "the installer set"),
         Loads::Yes, false, "the installer set the game's own override above", ""},
        {"configurations agree", Launcher({{"d3d11=n"}, {}}), Plain("n", {}), Loads::Yes, false,
         "part d3d11=n", ""},
        {"configurations differ",
         Launcher({{"d3d11=n"}, {}}),
         {},
         Loads::Unknown,
         false,
         "differ",
         ""},
        {"unknown launcher", Launcher({}), Plain("n", {}), Loads::Unknown, false,
         "unless Steam sets d3d11 itself", ""},
        // The starred and the path's names come first, wherever they are.
        {"global starred over the installer's per-program value", Launcher({{}}),
         Registry({}, {}, {}, "builtin", "native,builtin", {}, "the installer set"), Loads::No,
         false,
         "global value GLOBAL \"*d3d11\" is \"builtin\" (Wine reads \"*d3d11\" before the "
         "per-program value \"d3d11\" that the installer set)",
         "wine reg delete \"GLOBAL\" /v \"*d3d11\" /f"},
        {"global starred over Proton's d3d11=n", Launcher({{"d3d11=n"}}),
         Registry({}, {}, {}, "b", {}, {}), Loads::No, false,
         "global value GLOBAL \"*d3d11\" is \"b\"", "wine reg delete \"GLOBAL\" /v \"*d3d11\""},
        {"global path over the environment", Launcher({{"d3d11=n"}}),
         Registry({}, "b", {}, {}, {}, {}), Loads::No, false,
         "global value GLOBAL \"C:\\G\\Game\\Bin\\d3d11\" is \"b\"",
         "wine reg delete \"GLOBAL\" /v \"C:\\G\\Game\\Bin\\d3d11\" /f"},
        {"global path over per-program starred", Launcher({{}}), Registry({}, "b", "n", {}, {}, {}),
         Loads::No, false, "\"C:\\G\\Game\\Bin\\d3d11\"", "wine reg delete"},
        {"per-program path over global starred", Launcher({{}}),
         Registry("native", {}, {}, "b", {}, {}), Loads::Yes, false,
         "per-program value APP \"C:\\G\\Game\\Bin\\d3d11\" is \"native\"", ""},
        {"starred in the environment over the per-program name", Launcher({{"*d3d11=n"}}),
         Plain("b", {}), Loads::Yes, false, "part *d3d11=n as \"*d3d11\"", ""},
        {"per-program starred over the environment's plain name", Launcher({{"d3d11=n"}}),
         Registry({}, {}, "b", {}, {}, {}), Loads::No, false,
         "per-program value APP \"*d3d11\" is \"b\"", "wine reg delete \"APP\" /v \"*d3d11\""},
        {"starred disabled", Launcher({{}}), Registry({}, {}, {}, "", "n", {}), Loads::No, true,
         "\"*d3d11\" is \"\", which disables it", "wine reg delete"},
    };
    for (const auto& c : cases) {
        const wine::LoadVerdict verdict = wine::DecideLoadOrder(c.launcher, c.registry, names);
        EXPECT_EQ(verdict.loads, c.loads) << c.name;
        EXPECT_EQ(verdict.disabled, c.disabled) << c.name;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos)
            << c.name << ": " << verdict.reason;
        // An empty text is found in every string, so the search below would pass even with an
        // unwanted fix. These rows need the exact comparison.
        if (std::string(c.fix).empty()) {
            EXPECT_EQ(verdict.fix, "") << c.name;
        } else {
            EXPECT_NE(verdict.fix.find(c.fix), std::string::npos) << c.name << ": " << verdict.fix;
        }
    }
}

// Every configuration must name at least one of the names, though not the same one and not with
// the same order: d3d11=b in one and d3d11=n in the other still decide. Only then can the
// registry's plain value have no say.
TEST(LoadOrderTest, OnlyALauncherNamingOneOfTheNamesInEveryConfigurationDecides) {
    const std::vector<std::string> names{GamePath, "*d3d11", "d3d11"};
    EXPECT_TRUE(wine::EnvironmentDecides(Launcher({{"d3d11=b"}, {"x=n", "d3d11=n"}}), names));
    EXPECT_TRUE(wine::EnvironmentDecides(Launcher({{"*d3d11=b"}, {"d3d11=n"}}), names));
    EXPECT_FALSE(wine::EnvironmentDecides(Launcher({{"d3d11=b"}, {"x=n"}}), names));
    // The plain name is not among those asked for, so d3d11=b counts for nothing.
    EXPECT_FALSE(wine::EnvironmentDecides(Launcher({{"d3d11=b"}}), {GamePath, "*d3d11"}));
    // No configuration at all is not a decision, although "every one" would hold for an empty
    // list.
    EXPECT_FALSE(wine::EnvironmentDecides(Launcher({}), names));
}

}  // namespace
