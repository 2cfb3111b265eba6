// The libraries the mod needs, the mod DLL's test load and unblocking, and the Direct3D 11
// probe.
#pragma once

#include <array>
#include <filesystem>

#include "install_types.h"

class HtmlLog;

// The twelve libraries checked, in order ("dbghelp.dll" stands twice on purpose).
const std::array<const char*, 12>& RequisiteLibraries();

// True when a hardware Direct3D 11 device at feature level 11_0 can be created. Logs
// nothing; never throws.
bool IsD3D11Supported();

// Finds each requisite library in `installDir`\Game\Bin, else in the system directory, and
// test-loads it. Returns true when all twelve loaded; false once a failure is logged.
// Throws std::filesystem::filesystem_error when a status query fails.
bool CheckRequisiteLibraries(const std::filesystem::path& installDir, HtmlLog& log);

// Loads the library at `path` and unloads it again. Returns true when it loaded; false
// after logging the platform's error code. Never throws beyond PathText's conversion error.
bool TestLoadLibrary(HtmlLog& log, const std::filesystem::path& path);

// Removes the ":Zone.Identifier" stream of the installed DLL `dll` through DeletePath, if it
// is there. Returns true. Throws what DeletePath throws.
bool UnblockDll(const std::filesystem::path& dll, InstallFlags flags, HtmlLog& log);
