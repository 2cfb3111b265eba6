// Why the Windows program's test load of the mod's DLL fails under Wine: the setting that
// disables d3d11 in the installer, in Wine's lookup of every name it tries for the DLL's file,
// and what to change.
#include <gtest/gtest.h>

#include <map>

#include "game/test_load_order.h"
#include "wine/dll_load_order.h"

namespace {

using Value = std::optional<std::string>;

// The mod's DLL as the installer test-loads it, from the folder it runs in.
const char* const ModDll = "C:\\KWOB Package\\d3d11.dll";
const char* const ModDllName = "C:\\KWOB Package\\d3d11";  // Wine's first name for it

// A name's values: the installer's own, then the global one.
struct Values {
    Value perProgram, global;
};

// The overrides of the installer's process for `ModDll`, with `values` under their names.
OwnDllOverrides Overrides(const Value& environment, const std::map<std::string, Values>& values) {
    OwnDllOverrides overrides{"KWOBInstaller.exe", environment, {}};
    for (const std::string& name : wine::LoadOrderNames(ModDll)) {
        const auto found = values.find(name);
        const Values set = found == values.end() ? Values{} : found->second;
        overrides.names.push_back({name, set.perProgram, set.global});
    }
    return overrides;
}

TEST(TestLoadOrder, NamesTheSettingThatDisablesD3d11) {
    const struct {
        const char* name;
        Value environment;
        std::map<std::string, Values> values;
        const char* named;  // a part of the line; nullptr: no line
    } cases[] = {
        {"nothing set", {}, {}, nullptr},
        {"global empty",
         {},
         {{"d3d11", {{}, ""}}},
         "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"d3d11\" is \"\", which "
         "disables d3d11 in every program without a value of its own, the game too. Delete that "
         "value (wine reg delete \"HKCU\\Software\\Wine\\DllOverrides\" /v d3d11 /f"},
        {"global d", {}, {{"d3d11", {{}, "d"}}}, "global value"},
        {"global builtin", {}, {{"d3d11", {{}, "builtin"}}}, nullptr},
        {"program's own empty",
         {},
         {{"d3d11", {"", "n,b"}}},
         "the prefix's per-program value "
         "HKCU\\Software\\Wine\\AppDefaults\\KWOBInstaller.exe\\DllOverrides \"d3d11\" is \"\", "
         "which disables d3d11 in the installer."},
        {"program's own native over an empty global", {}, {{"d3d11", {"native", ""}}}, nullptr},
        {"environment empty",
         "dxgi=n;d3d11=",
         {},
         "the WINEDLLOVERRIDES that the installer was started with (\"dxgi=n;d3d11=\") disables "
         "d3d11. Start the installer with a WINEDLLOVERRIDES that does not name d3d11, or names "
         "it d3d11=n,b."},
        {"environment native over an empty global", "d3d11=n", {{"d3d11", {{}, ""}}}, nullptr},
        {"environment without d3d11 leaves it to the registry",
         "dxgi=",
         {{"d3d11", {{}, ""}}},
         "global value"},
        {"a later environment entry wins", "d3d11=;d3d11=n,b", {}, nullptr},
        // Wine tries the file's whole path, then *d3d11, then d3d11, each in the environment,
        // the program's key and the global key before the next name.
        {"global *d3d11 empty over the program's own d3d11",
         {},
         {{"*d3d11", {{}, ""}}, {"d3d11", {"n,b", {}}}},
         "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"*d3d11\" is \"\", which "
         "disables d3d11 in every program without a value \"*d3d11\" of its own, the game too. "
         "Delete that value (wine reg delete \"HKCU\\Software\\Wine\\DllOverrides\" /v "
         "\"*d3d11\" /f"},
        {"global path empty over the environment's d3d11",
         "d3d11=n",
         {{ModDllName, {{}, ""}}},
         "the prefix's global value HKCU\\Software\\Wine\\DllOverrides \"C:\\KWOB "
         "Package\\d3d11\" is \"\", which disables d3d11 in every program that loads that file. "
         "Delete that value (wine reg delete \"HKCU\\Software\\Wine\\DllOverrides\" /v \"C:\\KWOB "
         "Package\\d3d11\" /f"},
        {"program's own *d3d11 native over an empty global d3d11",
         {},
         {{"*d3d11", {"n", {}}}, {"d3d11", {{}, ""}}},
         nullptr},
        {"environment *d3d11 empty over the program's own d3d11",
         "*d3d11=",
         {{"d3d11", {"n,b", {}}}},
         "(\"*d3d11=\") disables d3d11 as \"*d3d11\". Start the installer with a "
         "WINEDLLOVERRIDES that does not name *d3d11, or names it *d3d11=n,b."},
        {"a path with a blank never names the DLL in the environment",
         "c:\\kwob package\\D3D11.DLL=",
         {},
         nullptr},
        {"environment *d3d11 native over an empty global path",
         "*d3d11=n",
         {{ModDllName, {{}, ""}}},
         "global value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> line =
            DisabledModDllExplanation(Overrides(c.environment, c.values));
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
