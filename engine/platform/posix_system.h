// Small questions to a POSIX system that the POSIX platform's modules share: the environment,
// the user's account and folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace platform {

// The environment variable `name` as it is now (Platform::EnvironmentVariable), or "" when it
// is not set. Never throws beyond std::bad_alloc.
std::string EnvironmentValue(const char* name);

// The user's name as Wine takes it for the prefix's user folder: USER, else the login name
// from the user database, else "". Never throws beyond std::bad_alloc.
std::string LoginName();

// Whether `path` is a folder, following links; false when it cannot be asked. Never throws.
bool IsDirectory(const std::filesystem::path& path);

// The numeric id of the user the program runs as. Never throws.
std::uint32_t UserId();

// The device and inode numbers of the file or folder at `path`, following links.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// FileIdentity of `path`, or nullopt when it cannot be asked. Never throws.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// Whether another process holds a lock on the first byte of the file at `path` that keeps
// this one from writing it (an fcntl record lock): false when no file is there, nullopt
// when the file is there but cannot be asked. Never throws.
std::optional<bool> FirstByteLockedByOther(const std::filesystem::path& path);

// Replaces the regular file at `path` with `bytes` as a whole: written to a new file in the
// same folder, flushed to the device, given the old file's permissions and renamed over the
// old one, so that a failure at any point leaves the old file as it was. Reports a failure
// in `error` with the system's code; never throws beyond std::bad_alloc.
void ReplaceFileContents(const std::filesystem::path& path, const std::string& bytes,
                         std::error_code& error);

}  // namespace platform
