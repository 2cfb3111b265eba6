#include "platform/posix_system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/file_io.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The record lives in storage that later getpwuid calls may overwrite, so it is read at once and
// not kept.
const passwd* Account() { return getpwuid(getuid()); }

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Gives the new file at `path` the owner and group of `old` where they differ from its own:
// a run as root keeps a player's file the player's.
void KeepOwner(const fs::path& path, const struct stat& old, std::error_code& error) {
    struct stat made {};
    if (::stat(path.c_str(), &made) != 0) {
        error = LastError();
        return;
    }
    if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return;
    if (::chown(path.c_str(), old.st_uid, old.st_gid) != 0) error = LastError();
}

// A new file beside `path` for its replacement, created with the permission bits, owner and
// group of `old`; its name in `tempPath`.
OsFile CreateReplacement(const fs::path& path, const struct stat& old, fs::path& tempPath,
                         std::error_code& error) {
    const mode_t mode = old.st_mode & 07777;
    const std::string stem = path.filename().string() + ".kwob-" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path.parent_path() / (stem + std::to_string(attempt));
        OsFile file = OsFile::CreateNew(tempPath, error);
        if (error == std::errc::file_exists) continue;
        if (error) return file;
        KeepOwner(tempPath, old, error);
        // After the owner: chown clears the set-id bits.
        if (!error && ::chmod(tempPath.c_str(), mode) != 0) error = LastError();
        if (error) {
            std::error_code ignored;
            file.Close(ignored);
            RemoveQuietly(tempPath);
        }
        return file;
    }
    return OsFile();
}

// Makes the folder's entry of a file renamed in it last through a crash.
void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string EnvironmentValue(const char* name) {
    return Native().EnvironmentVariable(name).value_or(std::string());
}

std::string LoginName() {
    const std::string user = EnvironmentValue("USER");
    if (!user.empty()) return user;
    const passwd* account = Account();
    return account && account->pw_name ? account->pw_name : "";
}

bool IsDirectory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

std::uint32_t UserId() { return static_cast<std::uint32_t>(getuid()); }

std::string UserNameOf(std::uint32_t id) {
    const passwd* account = getpwuid(static_cast<uid_t>(id));
    return account && account->pw_name ? account->pw_name : "";
}

std::optional<FileIdentity> IdentityOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::uint32_t>(status.st_uid), static_cast<std::uint32_t>(status.st_gid)};
}

std::optional<bool> FirstByteLockedByOther(const fs::path& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO, and a symbolic link fails, giving nullopt.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? std::optional<bool>(false) : std::nullopt;
    struct flock lock {};
    // A write lock conflicts with read and write locks alike, so either kind is reported; this
    // process's own locks are not.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    const int asked = ::fcntl(fd, F_GETLK, &lock);
    ::close(fd);
    if (asked != 0) return std::nullopt;
    return lock.l_type != F_UNLCK;
}

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return FileStamp{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::uint64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool MakePrivateFolder(const fs::path& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

LockOutcome LockFirstByte(const fs::path& path, bool create, FileLock& lock) {
    const int fd =
        ::open(path.c_str(),
               O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return LockOutcome::Failed;
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    request.l_len = 1;
    if (::fcntl(fd, F_SETLK, &request) != 0) {
        const int cause = errno;
        ::close(fd);
        return cause == EAGAIN || cause == EACCES ? LockOutcome::HeldByOther : LockOutcome::Failed;
    }
    lock = FileLock();
    lock.m_fd = fd;
    return LockOutcome::Taken;
}

void ReplaceFileContents(const fs::path& path, const std::vector<std::string_view>& pieces,
                         std::error_code& error) {
    struct stat old {};
    if (::stat(path.c_str(), &old) != 0) {
        error = LastError();
        return;
    }
    fs::path tempPath;
    OsFile file = CreateReplacement(path, old, tempPath, error);
    if (error) return;
    std::error_code closing;
    for (std::string_view piece : pieces) {
        if (!error) file.WriteAll(piece.data(), piece.size(), error);
    }
    if (!error) file.Flush(error);
    file.Close(closing);
    if (!error) error = closing;
    if (!error) RenameReplacing(tempPath, path, error);
    if (error) {
        RemoveQuietly(tempPath);
        return;
    }
    FlushFolder(path.parent_path());
}

}  // namespace platform
