#include "text/path_text.h"

#include <system_error>

#include "text/ascii_case.h"

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) { return path.u8string(); }

fs::path TextPath(const std::string& text) { return fs::u8path(text); }

std::filesystem::path RealPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : real;
}

std::optional<char> DriveLetterOf(std::string_view windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':' || !IsAsciiLetter(windowsPath[0]))
        return std::nullopt;
    return UpperAscii(windowsPath[0]);
}
