/*
 * Owns an operating system handle and moves it between objects, leaving the source at Closed so
 * that one object closes it. The copy loop rests on the platform's Read and WriteAll.
 */
#include "platform/file_io.h"

#include <utility>
#include <vector>

namespace platform {

OsFile::~OsFile() {
    std::error_code ignored;
    Close(ignored);
}

OsFile::OsFile(OsFile&& other) noexcept : m_handle(std::exchange(other.m_handle, Closed)) {}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
    if (this != &other) {
        // The handle held so far is closed first, or the exchange would leak it.
        std::error_code ignored;
        Close(ignored);
        m_handle = std::exchange(other.m_handle, Closed);
    }
    return *this;
}

void CopyThroughBuffer(OsFile& from, OsFile& to, std::error_code& error) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const std::size_t count = from.Read(buffer.data(), buffer.size(), error);
        if (error || count == 0) return;
        to.WriteAll(buffer.data(), count, error);
        if (error) return;
    }
}

}  // namespace platform
