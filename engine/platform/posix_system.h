// Small questions to a POSIX system that the platform's modules share: the environment,
// the user's account and whole files.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The environment variable `name` as it is now, or "" when it is not set. Never throws
// beyond std::bad_alloc.
std::string EnvironmentValue(const char* name);

// The user's login name from the user database, else USER, else "". Never throws beyond
// std::bad_alloc.
std::string LoginName();

// The whole content of `file` as bytes, or "" when it cannot be read. Never throws beyond
// std::bad_alloc.
std::string ReadWholeFile(const std::filesystem::path& file);

// Whether `path` is a folder, following links; false when it cannot be asked. Never throws.
bool IsDirectory(const std::filesystem::path& path);

}  // namespace platform
