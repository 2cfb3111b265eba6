// Paths as UTF-8 text and back. Text is UTF-8 everywhere; on Windows the path's wide form is
// reached through these functions only, never through std::filesystem's narrow conversions,
// which use the ANSI code page there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 text of `path`, with the separators it holds. On Windows a name that has no UTF-8
// form (an unpaired surrogate) throws the library's conversion error. On Linux a name is a
// string of bytes that is taken as it is, also when it is not UTF-8: nothing throws, and
// TextPath gives the same path back.
std::string PathText(const std::filesystem::path& path);

// The path named by UTF-8 `text`. On Windows invalid UTF-8 throws the library's conversion
// error; on Linux the bytes are the name, as PathText gives them.
std::filesystem::path TextPath(const std::string& text);

// The real path of `path`, for comparing folders reached through links or "..": lexically
// normal when it cannot be resolved. Never throws beyond std::bad_alloc.
std::filesystem::path RealPath(const std::filesystem::path& path);

// The drive letter, in upper case, that the Windows path text `windowsPath` begins with
// ("c:\\x" gives 'C'); nullopt when it does not begin with an ASCII letter and a colon. Never
// throws.
std::optional<char> DriveLetterOf(std::string_view windowsPath);
