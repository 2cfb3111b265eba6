// Why the Windows program's test load of the mod's d3d11.dll fails under Wine when Wine's load
// order keeps every d3d11.dll out of the installer's own process: Wine's loader reads the same
// kind of overrides for the installer as for the game, and a disabled d3d11 loads no copy.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "wine/dll_load_order.h"

class HtmlLog;

// What Wine reads for the mod's DLL in the installer's process: the WINEDLLOVERRIDES that the
// process was started with (nullopt when unset), and, under every name that Wine's loader
// tries for the DLL's file (wine::LoadOrderNames: its whole path without ".dll", "*d3d11",
// "d3d11"), the DllOverrides values under the installer's own AppDefaults key and under the
// global key, each nullopt where it is not set.
struct OwnDllOverrides {
    std::string program;  // the installer's file name, "KWOBInstaller.exe"
    std::optional<std::string> environment;
    std::vector<wine::NamedOverrides> names;  // in the order in which Wine tries them
};

// When `overrides` disable the DLL in Wine's lookup (for each name in turn: WINEDLLOVERRIDES,
// then the program's value, then the global one): the line that names the setting and what
// to change; nullopt when the deciding setting lets a copy load, or none is set. Never throws
// beyond std::bad_alloc.
std::optional<std::string> DisabledModDllExplanation(const OwnDllOverrides& overrides);

// After the test load of the mod's DLL at `dll` failed on `machine`: the error line of
// DisabledModDllExplanation for the Windows program under Wine. Nothing on Windows itself, and
// nothing in the native Linux program, whose test load does not go through Wine's loader. Never
// throws beyond std::bad_alloc.
void ExplainFailedModDllLoad(platform::Platform& machine, const std::filesystem::path& dll,
                             HtmlLog& log);

// The overrides of the installer's own process under Wine for the DLL at `dll`, as `machine`
// answers them; nullopt where the test load does not go through Wine's loader. Defined per
// operating system. Never throws beyond std::bad_alloc.
std::optional<OwnDllOverrides> OwnDllOverridesUnderWine(platform::Platform& machine,
                                                        const std::filesystem::path& dll);
