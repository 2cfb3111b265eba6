#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_io.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

}  // namespace

OsFile OsFile::OpenForReading(const fs::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    error = fd < 0 ? LastError() : std::error_code();
    return OsFile(fd);
}

OsFile OsFile::CreateNew(const fs::path& path, std::error_code& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = fd < 0 ? LastError() : std::error_code();
    return OsFile(fd);
}

std::size_t OsFile::Read(char* buffer, std::size_t size, std::error_code& error) {
    for (;;) {
        const ssize_t count = ::read(static_cast<int>(m_handle), buffer, size);
        if (count >= 0) {
            error.clear();
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            error = LastError();
            return 0;
        }
    }
}

void OsFile::WriteAll(const char* data, std::size_t size, std::error_code& error) {
    error.clear();
    while (size > 0) {
        const ssize_t count = ::write(static_cast<int>(m_handle), data, size);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = LastError();
            return;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
}

void OsFile::CopyRestTo(OsFile& to, std::error_code& error) {
    error.clear();
    // Large enough that a file takes one call; sendfile copies at most about 2 GB at once.
    constexpr std::size_t chunk = std::size_t{1} << 30;
    for (bool first = true;; first = false) {
        const ssize_t count =
            ::sendfile(static_cast<int>(to.m_handle), static_cast<int>(m_handle), nullptr, chunk);
        if (count == 0) return;
        if (count > 0) continue;
        if (errno == EINTR) continue;
        // A file system that cannot send file to file: nothing was copied yet.
        if (first && (errno == EINVAL || errno == ENOSYS)) break;
        error = LastError();
        return;
    }
    CopyThroughBuffer(*this, to, error);
}

void OsFile::Flush(std::error_code& error) {
    error = ::fsync(static_cast<int>(m_handle)) != 0 ? LastError() : std::error_code();
}

void OsFile::Close(std::error_code& error) {
    error.clear();
    if (m_handle == Closed) return;
    // The descriptor is gone after close() even when it fails; it is never closed twice.
    if (::close(static_cast<int>(std::exchange(m_handle, Closed))) != 0) error = LastError();
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& error) {
    error = ::rename(from.c_str(), to.c_str()) != 0 ? LastError() : std::error_code();
}

void RemoveQuietly(const fs::path& path) { ::unlink(path.c_str()); }

}  // namespace platform
