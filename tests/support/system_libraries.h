// A Windows system directory for the tests: every library that the mod needs, loadable.
#pragma once

#include <filesystem>

// Creates `folder` and puts an x86-64 fixture DLL there under the name of every library
// that the mod needs. Throws std::filesystem::filesystem_error.
void MakeSystemDirectory(const std::filesystem::path& folder);
