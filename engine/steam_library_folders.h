// The library folders of a Steam installation, as its libraryfolders.vdf lists them. Plain
// text parsing: the same on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The library folders that the text of a Steam libraryfolders.vdf lists, in file order:
// the "path" entries of the current format and the numbered entries of the older one.
// Malformed text gives the entries read before the fault. Never throws beyond
// std::bad_alloc.
std::vector<std::filesystem::path> ParseLibraryFolders(const std::string& vdfText);
