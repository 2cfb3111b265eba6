// Small questions to a POSIX system that the POSIX platform's modules share: the environment,
// the user's account and folders.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// The environment variable `name` as it is now, or "" when it is not set. Never throws
// beyond std::bad_alloc.
std::string EnvironmentValue(const char* name);

// The user's name as Wine takes it for the prefix's user folder: USER, else the login name
// from the user database, else "". Never throws beyond std::bad_alloc.
std::string LoginName();

// Whether `path` is a folder, following links; false when it cannot be asked. Never throws.
bool IsDirectory(const std::filesystem::path& path);

}  // namespace platform
