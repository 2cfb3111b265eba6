// How log lines and messages name a path or a library: between double quotes, so that a name
// with blanks reads as one.
#pragma once

#include <filesystem>
#include <string>

// `text` between double quotes, unchanged in between. Throws std::bad_alloc only.
std::string Quoted(const std::string& text);

// `text` between double quotes, with a backslash before every backslash and double quote in
// it, the way a C-like string is written in a settings file. Throws std::bad_alloc only.
std::string BackslashQuoted(const std::string& text);

// The UTF-8 text of `path` between double quotes. Throws as PathText.
std::string QuotedPath(const std::filesystem::path& path);

// The UTF-8 text of `path` as a POSIX shell takes it for one word, for a command the player
// pastes: between single quotes, a single quote in it written '\''. Throws as PathText.
std::string ShellQuotedPath(const std::filesystem::path& path);
