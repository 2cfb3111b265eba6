#include "text/path_text.h"

#include <system_error>

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) { return path.u8string(); }

fs::path TextPath(const std::string& text) { return fs::u8path(text); }

std::filesystem::path RealPath(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : real;
}
