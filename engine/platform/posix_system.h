// Small questions to a POSIX system that the POSIX platform's modules share: the environment,
// the user's account and folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

// The name of the user with the numeric id `id` in the user database; "" when it has none.
// Never throws beyond std::bad_alloc.
std::string UserNameOf(std::uint32_t id);

// The device and inode numbers of the file or folder at `path`, following links, and the ids
// of its owner and group.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};

// FileIdentity of `path`, or nullopt when it cannot be asked. Never throws.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);

// What tells one version of a file from another: its device, inode, size and time of last
// change (nanoseconds). A file replaced by a rename has another inode.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified == other.modified;
    }
};

// FileStamp of the file at `path`, not following a link; nullopt when it cannot be asked.
// Never throws.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// Whether another process holds a lock on the first byte of the file at `path` that keeps
// this one from writing it (an fcntl record lock): false when no file is there, nullopt
// when the file is there but cannot be asked. Never throws.
std::optional<bool> FirstByteLockedByOther(const std::filesystem::path& path);

// Creates the folder `path` with access for its owner alone (mode 0700) where it is missing,
// its parent being there. Returns whether a folder, not a link, is there now. Never throws.
bool MakePrivateFolder(const std::filesystem::path& path);

enum class LockOutcome { Taken, HeldByOther, Failed };

// The fcntl write lock on the first byte of one file, held while the object lives, as Wine's
// server holds the lock file of its folder. Closing any other descriptor of the same file in
// this process would give it up: the file is not opened otherwise while it is held.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    friend LockOutcome LockFirstByte(const std::filesystem::path&, bool, FileLock&);
    int m_fd = -1;
};

// Takes the write lock on the first byte of the file at `path` without waiting, creating the
// file (mode 0600) where it is missing when `create`; a link is not followed. On Taken `lock` holds
// it; HeldByOther when another process holds a lock there; Failed when the file cannot be opened or
// locked. Never throws.
LockOutcome LockFirstByte(const std::filesystem::path& path, bool create, FileLock& lock);

// Replaces the regular file at `path` with the bytes of `pieces`, one after the other, as a
// whole: written to a new file in the same folder, flushed to the device, given the old file's
// permissions, owner and group and renamed over the old one, so that a failure at any point leaves
// the old file as it was. Reports a failure in `error` with the system's code; never throws beyond
// std::bad_alloc.
void ReplaceFileContents(const std::filesystem::path& path,
                         const std::vector<std::string_view>& pieces, std::error_code& error);

}  // namespace platform
