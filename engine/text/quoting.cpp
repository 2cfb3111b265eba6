#include "text/quoting.h"

#include "text/path_text.h"

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string QuotedPath(const std::filesystem::path& path) { return Quoted(PathText(path)); }
