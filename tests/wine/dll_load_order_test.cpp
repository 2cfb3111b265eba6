// Wine's own reading of DLL load orders: order texts, WINEDLLOVERRIDES, and the precedence of
// a launcher's settings over the prefix's per-program and global registry values.
#include <gtest/gtest.h>

#include "wine/dll_load_order.h"

using wine::LoadOrder;
using wine::Loads;

namespace {

// Words are told apart by their first letter in either case, and blanks and tabs separate them as
// commas do: "b\tn" reads as "b,n". A repeated word adds nothing, so "n,n,b" is still
// NativeBuiltin. An empty text is an answer too, Disabled.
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
    // NativeFirst asks which library is tried first, so a fallback to the built-in one does not
    // matter. Disabled tries neither and therefore answers false.
    EXPECT_TRUE(wine::NativeFirst(LoadOrder::Native));
    EXPECT_TRUE(wine::NativeFirst(LoadOrder::NativeBuiltin));
    EXPECT_FALSE(wine::NativeFirst(LoadOrder::BuiltinNative));
    EXPECT_FALSE(wine::NativeFirst(LoadOrder::Disabled));
}

TEST(LoadOrderTest, WineDllOverridesNamesTheModuleAsWineFindsIt) {
    // nullopt and Disabled must stay apart: nullopt means that the text says nothing about d3d11,
    // while "d3d11=" names it with an empty order and so disables it.
    const struct {
        const char* overrides;
        std::optional<LoadOrder> order;
    } cases[] = {
        {"d3d11=n", LoadOrder::Native},
        {"D3D11.DLL=n,b", LoadOrder::NativeBuiltin},
        {"dxgi,d3d11=b", LoadOrder::Builtin},
        {"dxgi d3d11=b", LoadOrder::Builtin},
        {"d3d11=b;d3d11=n", LoadOrder::Native},  // a later entry wins
        {"d3d11=n;dxgi=b", LoadOrder::Native},
        {";;d3d11=;", LoadOrder::Disabled},
        {"d3d11", std::nullopt},  // no '=': Wine skips the entry
        {"d3d11=n;d3d11", LoadOrder::Native},
        {"d3d1=n;d3d11x=n;d3d11.exe=n", std::nullopt},
        {"", std::nullopt},
    };
    // The module is asked for as "d3d11", yet "D3D11.DLL" matches: case and a .dll ending do not
    // count. The rest of the name must match whole, so d3d1, d3d11x and d3d11.exe do not.
    for (const auto& c : cases)
        EXPECT_EQ(wine::OverrideIn(c.overrides, "d3d11"), c.order) << c.overrides;
}

// One launcher configuration with the given WINEDLLOVERRIDES parts, in order.
wine::LauncherPart Launcher(std::vector<std::vector<std::string>> environments) {
    // The name and the last text come back in verdicts: "unless Steam sets d3d11 itself" when no
    // configuration is known, and this fix when Wine's default decides.
    wine::LauncherPart part{"Steam", {}, {}, "Set the launcher's override."};
    for (const auto& settings : environments) {
        // A configuration without settings is added too. {{}} is thus one configuration that sets
        // nothing, and the registry decides, while {} is none at all, and the verdict is Unknown.
        wine::LaunchEnvironment environment;
        // Each setting carries its own text in its reason and fix, so that a verdict shows which
        // setting decided.
        for (const std::string& overrides : settings)
            environment.settings.push_back({overrides, "part " + overrides, "fix " + overrides});
        part.environments.push_back(environment);
    }
    return part;
}

TEST(LoadOrderTest, TheLauncherThenThePerProgramThenTheGlobalValueDecide) {
    // These names turn up in the expected reasons, which tells a per-program verdict from a global
    // one.
    const wine::RegistryNames names{"APP", "GLOBAL", "d3d11"};
    const struct {
        const char* name;
        wine::LauncherPart launcher;
        // In order: the per-program value, the global value, and the words that open the reason
        // when this run set the per-program value.
        wine::RegistryOverrides registry;
        Loads loads;
        bool disabled;
        const char* reason;  // a part of the reason
        const char* fix;
    } cases[] = {
        {"launcher native",
         Launcher({{"d3d11=n"}}),
         {"b", "b", {}},
         Loads::Yes,
         false,
         "part d3d11=n",
         ""},
        {"later launcher part wins",
         Launcher({{"d3d11=n", "d3d11="}}),
         {},
         Loads::No,
         true,
         "part d3d11=, which disables it: the game itself will not start",
         "fix d3d11="},
        {"launcher part not naming d3d11",
         Launcher({{"dxgi=b"}}),
         {"n,b", {}, {}},
         Loads::Yes,
         false,
         "per-program value APP \"d3d11\" is \"n,b\"",
         ""},
        {"per-program over global",
         Launcher({{}}),
         {"b", "n", {}},
         Loads::No,
         false,
         "per-program value APP \"d3d11\" is \"b\"",
         "wine reg add \"APP\" /v d3d11"},
        {"global",
         Launcher({{}}),
         {{}, "native", {}},
         Loads::Yes,
         false,
         "global value GLOBAL \"d3d11\" is \"native\"",
         ""},
        {"Wine's default",
         Launcher({{}}),
         {},
         Loads::No,
         false,
         "Wine loads its own built-in d3d11.dll first",
         "Set the launcher's override."},
        {"set in this run",
         Launcher({{}}),
         {"native,builtin", "b", "the installer set"},
         Loads::Yes,
         false,
         "the installer set the prefix's per-program value APP",
         ""},
        {"configurations agree",
         Launcher({{"d3d11=n"}, {}}),
         {"n", {}, {}},
         Loads::Yes,
         false,
         "part d3d11=n",
         ""},
        {"configurations differ",
         Launcher({{"d3d11=n"}, {}}),
         {},
         Loads::Unknown,
         false,
         "differ",
         ""},
        {"unknown launcher",
         Launcher({}),
         {"n", {}, {}},
         Loads::Unknown,
         false,
         "unless Steam sets d3d11 itself",
         ""},
    };
    for (const auto& c : cases) {
        // Each configuration is settled by itself, then they are compared. With {{"d3d11=n"}, {}}
        // the second falls back to the registry: a per-program "n" makes both load the native
        // library, Yes; with no values it gets Wine's default, and the verdict is Unknown.
        const wine::LoadVerdict verdict = wine::DecideLoadOrder(c.launcher, c.registry, names);
        EXPECT_EQ(verdict.loads, c.loads) << c.name;
        EXPECT_EQ(verdict.disabled, c.disabled) << c.name;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos)
            << c.name << ": " << verdict.reason;
        // An empty fix needs an exact comparison, since find("") succeeds in any text and would
        // let an unwanted fix pass.
        if (std::string(c.fix).empty()) {
            EXPECT_EQ(verdict.fix, "") << c.name;
        } else {
            EXPECT_NE(verdict.fix.find(c.fix), std::string::npos) << c.name << ": " << verdict.fix;
        }
    }
}

TEST(LoadOrderTest, OnlyALauncherNamingTheModuleInEveryConfigurationDecides) {
    // Only naming the module counts, not the order given: "b" in one configuration and "n" in the
    // other still decide.
    EXPECT_TRUE(wine::EnvironmentDecides(Launcher({{"d3d11=b"}, {"x=n", "d3d11=n"}}), "d3d11"));
    EXPECT_FALSE(wine::EnvironmentDecides(Launcher({{"d3d11=b"}, {"x=n"}}), "d3d11"));
    // Without a known configuration the answer is false, although "every configuration" would hold
    // for an empty list.
    EXPECT_FALSE(wine::EnvironmentDecides(Launcher({}), "d3d11"));
}

}  // namespace
