// The file I/O of file_io.h through the Win32 calls (and Wine's, which answer the same).
#include <windows.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/file_io.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// Has to run straight after the failed call, since a later Win32 call can replace the thread's
// last error.
std::error_code LastFileError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// INVALID_HANDLE_VALUE is -1 as a pointer, so both casts keep a failed open equal to Closed.
HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

}  // namespace

OsFile OsFile::OpenForReading(const fs::path& path, std::error_code& error) {
    // Shared with writers too: the game may hold Options.ini open while it is backed up.
    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    error = file == INVALID_HANDLE_VALUE ? LastFileError() : std::error_code();
    return OsFile(FromHandle(file));
}

OsFile OsFile::CreateNew(const fs::path& path, std::error_code& error) {
    // Share mode 0 keeps everyone else from opening the new file until this handle is closed.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        error.clear();
    } else if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) {
        // The portable code replaces the two system codes, so callers can compare with
        // std::errc::file_exists on each platform.
        error = std::make_error_code(std::errc::file_exists);
    } else {
        error = LastFileError();
    }
    return OsFile(FromHandle(file));
}

std::size_t OsFile::Read(char* buffer, std::size_t size, std::error_code& error) {
    DWORD count = 0;
    // ReadFile counts in 32 bits, so one call asks for at most 1 GiB; a larger request comes back
    // short and the caller reads on.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(AsHandle(m_handle), buffer, wanted, &count, nullptr)) {
        error = LastFileError();
        return 0;
    }
    error.clear();
    return count;
}

void OsFile::WriteAll(const char* data, std::size_t size, std::error_code& error) {
    error.clear();
    while (size > 0) {
        DWORD count = 0;
        // Capped as in Read, but the loop goes on: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (!WriteFile(AsHandle(m_handle), data, chunk, &count, nullptr)) {
            error = LastFileError();
            return;
        }
        data += count;
        size -= count;
    }
}

void OsFile::CopyRestTo(OsFile& to, std::error_code& error) { CopyThroughBuffer(*this, to, error); }

// FlushFileBuffers needs a handle with write access, which CreateNew gives and OpenForReading does
// not.
void OsFile::Flush(std::error_code& error) {
    error = FlushFileBuffers(AsHandle(m_handle)) ? std::error_code() : LastFileError();
}

void OsFile::Close(std::error_code& error) {
    error.clear();
    if (m_handle == Closed) return;
    // The member becomes Closed before the result is known, so the destructor does not close the
    // same handle again after a failure.
    if (!CloseHandle(AsHandle(std::exchange(m_handle, Closed)))) error = LastFileError();
}

void RenameReplacing(const fs::path& from, const fs::path& to, std::error_code& error) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy.
    error = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) ? std::error_code()
                                                                             : LastFileError();
}

void RemoveQuietly(const fs::path& path) { DeleteFileW(path.c_str()); }

}  // namespace platform
