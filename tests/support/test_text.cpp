/*
 * Exact byte comparisons, so case counts; an empty part is found in any text, and Q escapes
 * nothing inside the path.
 */
#include "test_text.h"

#include <algorithm>

#include "text/path_text.h"

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Q(const std::filesystem::path& path) { return "\"" + PathText(path) + "\""; }
