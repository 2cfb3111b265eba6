#include "text/whole_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The bytes of `stream`, or nullopt once they are more than `maxBytes`. The file's size
// `sizeHint` only sizes the first read: files such as /proc/<pid>/cmdline report none, and a
// file may grow while it is read. The text grows as it fills, so that a generous limit costs
// nothing for a small file.
std::optional<std::string> ReadUpTo(std::ifstream& stream, std::uintmax_t maxBytes,
                                    std::uintmax_t sizeHint) {
    constexpr std::uintmax_t smallest = 4096;
    // One byte more than the file holds, so that the first read meets its end.
    std::string text(
        static_cast<std::size_t>(std::min(std::max(sizeHint, smallest) + 1, maxBytes + 1)), '\0');
    std::size_t length = 0;
    while (stream) {
        if (length == text.size())
            text.resize(
                static_cast<std::size_t>(std::min<std::uintmax_t>(text.size() * 2, maxBytes + 1)));
        stream.read(text.data() + length, static_cast<std::streamsize>(text.size() - length));
        length += static_cast<std::size_t>(stream.gcount());
        if (length > maxBytes) return std::nullopt;
    }
    if (stream.bad()) return std::nullopt;
    text.resize(length);
    return text;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(file, error)) || error) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    if (maxBytes != AnyFileSize) {
        const std::uintmax_t size = fs::file_size(file, error);
        return ReadUpTo(stream, maxBytes, error ? 0 : size);
    }
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return text.str();
}
