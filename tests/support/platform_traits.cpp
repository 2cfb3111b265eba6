/*
 * Finds out by trial in a temporary folder what the platform does, once per process, and builds
 * expected file content from it.
 */
#include "platform_traits.h"

#include <fstream>

#include "temp_dir.h"

namespace fs = std::filesystem;

const std::string& TextModeLineEnd() {
    static const std::string lineEnd = [] {
        TempDir temp;
        // The unnamed stream closes at the end of this statement, before the file is read back.
        std::ofstream(temp / "line.txt") << '\n';
        return ReadFile(temp / "line.txt");
    }();
    return lineEnd;
}

std::string TillwickIniContent(const std::string& installDir) {
    std::string quoted = "\"";
    for (char c : installDir) {
        // C:\Games is written as C:\\Games.
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return "[general]" + TextModeLineEnd() + "installDirectory = " + quoted + "\"";
}

bool CanCreateLinks() {
    static const bool canCreate = [] {
        TempDir temp;
        std::error_code error;
        fs::create_directory_symlink(temp.path(), temp / "link", error);
        return !error;
    }();
    return canCreate;
}
