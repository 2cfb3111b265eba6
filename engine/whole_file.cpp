#include "whole_file.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// At most `maxBytes` + 1 bytes of `stream`: one more than allowed tells a file too large.
// The file's size is not asked first, since files such as /proc/<pid>/cmdline report none.
std::optional<std::string> ReadUpTo(std::ifstream& stream, std::uintmax_t maxBytes) {
    std::string text(static_cast<std::size_t>(maxBytes) + 1, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (stream.bad() || static_cast<std::uintmax_t>(stream.gcount()) > maxBytes)
        return std::nullopt;
    text.resize(static_cast<std::size_t>(stream.gcount()));
    return text;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    if (!fs::is_regular_file(fs::status(file, error)) || error) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    if (maxBytes != AnyFileSize) return ReadUpTo(stream, maxBytes);
    std::ostringstream text;
    text << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return text.str();
}
