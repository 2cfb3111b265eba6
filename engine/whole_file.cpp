#include "whole_file.h"

#include <fstream>
#include <sstream>

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::string();
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}
