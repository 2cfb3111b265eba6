#include "text/path_text.h"

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) { return path.u8string(); }

fs::path TextPath(const std::string& text) { return fs::u8path(text); }
