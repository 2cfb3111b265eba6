// Why the Windows program's test load of the mod's DLL fails under Wine: the setting that
// disables d3d11 in the installer, in Wine's order of precedence, and what to change.
#include <gtest/gtest.h>

#include "game/test_load_order.h"

namespace {

using Value = std::optional<std::string>;

TEST(TestLoadOrder, NamesTheSettingThatDisablesD3d11) {
    const struct {
        const char* name;
        Value environment, perProgram, global;
        const char* named;  // a part of the line; nullptr: no line
    } cases[] = {
        {"nothing set", {}, {}, {}, nullptr},
        {"global empty",
         {},
         {},
         "",
         "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is \"\", which "
         "disables d3d11 in every program without a value of its own, the game too. Delete that "
         "value (wine reg delete \"HKCU\\Software\\Wine\\DllOverrides\" /v d3d11 /f"},
        {"global d", {}, {}, "d", "global value"},
        {"global builtin", {}, {}, "builtin", nullptr},
        {"program's own empty",
         {},
         "",
         "n,b",
         "the prefix's per-program value "
         "HKCU\\Software\\Wine\\AppDefaults\\KWOBInstaller.exe\\DllOverrides \"d3d11\" is \"\", "
         "which disables d3d11 in the installer."},
        {"program's own native over an empty global", {}, "native", "", nullptr},
        {"environment empty",
         "dxgi=n;d3d11=",
         {},
         {},
         "the WINEDLLOVERRIDES that the installer was started with (\"dxgi=n;d3d11=\") disables "
         "d3d11. Start the installer with a WINEDLLOVERRIDES that does not name d3d11, or names "
         "it d3d11=n,b."},
        {"environment native over an empty global", "d3d11=n", {}, "", nullptr},
        {"environment without d3d11 leaves it to the registry", "dxgi=", {}, "", "global value"},
        {"a later environment entry wins", "d3d11=;d3d11=n,b", {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> line =
            DisabledModDllExplanation({"KWOBInstaller.exe", c.environment, c.perProgram, c.global});
        if (!c.named) {
            EXPECT_EQ(line, std::nullopt);
            continue;
        }
        ASSERT_TRUE(line);
        EXPECT_EQ(line->rfind("Wine's load order keeps every d3d11.dll out of the installer", 0),
                  0u)
            << *line;
        EXPECT_NE(line->find(c.named), std::string::npos) << *line;
    }
}

}  // namespace
