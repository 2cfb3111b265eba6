// Plain file access through the operating system's own calls, so that a failure keeps the
// system's reason (a full disk, a device error) instead of a stream's generic one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace platform {

// One open file of the operating system; move-only, closed when it goes. Every operation
// reports a failure in `error` with the system's code and never throws.
class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens `path` for reading, following links. Closed on failure.
    static OsFile OpenForReading(const std::filesystem::path& path, std::error_code& error);

    // Creates a new file at `path` for writing; fails with std::errc::file_exists when any
    // entry (a dangling link too) is there. Closed on failure.
    static OsFile CreateNew(const std::filesystem::path& path, std::error_code& error);

    explicit operator bool() const { return m_handle != Closed; }

    // Reads up to `size` bytes; 0 at the end of the file.
    std::size_t Read(char* buffer, std::size_t size, std::error_code& error);

    // Writes all `size` bytes.
    void WriteAll(const char* data, std::size_t size, std::error_code& error);

    // Copies the rest of this file, from its read position on, to `to`: through the
    // kernel where it can (no copy through the program's memory), else through a buffer.
    void CopyRestTo(OsFile& to, std::error_code& error);

    // Makes the device hold every byte written so far (fsync, FlushFileBuffers).
    void Flush(std::error_code& error);

    // Closes the file and reports what closing found (a write that the device refused late).
    void Close(std::error_code& error);

private:
    static constexpr std::intptr_t Closed = -1;
    explicit OsFile(std::intptr_t handle) : m_handle(handle) {}

    // A POSIX descriptor or a Windows HANDLE; both use -1 for "none".
    std::intptr_t m_handle = Closed;
};

// Copies the rest of `from` to `to` through a buffer, the way that works everywhere.
// Reports a failure in `error`; never throws beyond std::bad_alloc.
void CopyThroughBuffer(OsFile& from, OsFile& to, std::error_code& error);

// Renames `from` to `to`, replacing a file at `to` (a link there is replaced, never followed).
// Reports a failure in `error` with the system's code; never throws.
void RenameReplacing(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error);

// Removes the file at `path`, ignoring every failure. Never throws.
void RemoveQuietly(const std::filesystem::path& path);

}  // namespace platform
