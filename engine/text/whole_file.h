// Reading a file at once, for the files that the program only reads: a Wine registry file,
// Steam's list of libraries, a launcher's game file, a process's command line. They come
// from the player's machine, so the reader never blocks on a pipe or a device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

// No limit on a file's size.
constexpr std::uintmax_t AnyFileSize = std::numeric_limits<std::uintmax_t>::max();

// The whole content of `file` as bytes; nullopt when it is not a regular file (a pipe would
// block the read), cannot be read, or holds more than `maxBytes`. Never throws beyond
// std::bad_alloc.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file,
                                         std::uintmax_t maxBytes = AnyFileSize);
