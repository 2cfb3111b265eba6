// Reading a small file at once, for the text files that the engine only reads: a Wine
// registry file, Steam's list of libraries.
#pragma once

#include <filesystem>
#include <string>

// The whole content of `file` as bytes, or "" when it cannot be read. Never throws beyond
// std::bad_alloc.
std::string ReadWholeFile(const std::filesystem::path& file);
