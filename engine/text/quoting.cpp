#include "text/quoting.h"

#include "text/path_text.h"

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string BackslashQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string QuotedPath(const std::filesystem::path& path) { return Quoted(PathText(path)); }

std::string ShellQuotedPath(const std::filesystem::path& path) {
    std::string quoted = "'";
    for (char c : PathText(path)) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
