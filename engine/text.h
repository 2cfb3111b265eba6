// Every conversion between text and paths, in one place. Text is UTF-8 everywhere; on
// Windows the path's wide form is reached through these functions only, never through
// std::filesystem's narrow conversions, which use the ANSI code page there.
#pragma once

#include <filesystem>
#include <string>

class wxString;

// UTF-8 text of `path`, with the separators it holds. On Windows a name that has no UTF-8
// form (an unpaired surrogate) throws the library's conversion error. On Linux a name is a
// string of bytes that is taken as it is, also when it is not UTF-8: nothing throws, and
// TextPath gives the same path back.
std::string PathText(const std::filesystem::path& path);

// The path named by UTF-8 `text`. On Windows invalid UTF-8 throws the library's conversion
// error; on Linux the bytes are the name, as PathText gives them.
std::filesystem::path TextPath(const std::string& text);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates). Never throws.
bool IsValidUtf8(const std::string& text);

// UTF-16/UTF-32 wide form of UTF-8 `text` (wchar_t as the platform defines it), and back.
// Throw the library's conversion error on invalid input.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// UTF-16 form of UTF-8 `text`, and back. Throw the library's conversion error on invalid
// input (an unpaired surrogate included).
std::u16string Utf16FromUtf8(const std::string& text);
std::string Utf8FromUtf16(const std::u16string& text);

// The UTF-16 code units of little-endian `bytes` (an odd last byte is dropped), and the
// little-endian bytes of UTF-16 `text`, as Windows stores text in the registry. Never throw
// beyond std::bad_alloc.
std::u16string Utf16FromLeBytes(const std::string& bytes);
std::string LeBytesFromUtf16(const std::u16string& text);

// The text that registry data holds: UTF-16LE `bytes` up to the first NUL code unit, or all
// of them, as UTF-8. Throws the conversion error of Utf8FromUtf16 on an unpaired surrogate.
std::string Utf8FromRegistryText(const std::string& bytes);

// The registry data of UTF-8 `text`, as Windows hands out a text value: its UTF-16LE bytes
// with a terminating NUL. Throws the conversion error of Utf16FromUtf8 on invalid UTF-8.
std::string RegistryTextFromUtf8(const std::string& text);

// The UTF-8 text of `path` between double quotes, as log and error lines name a path.
// Throws as PathText.
std::string QuotedPath(const std::filesystem::path& path);

// The toolkit string of UTF-8 `text`. Bytes that are not valid UTF-8 are shown as U+FFFD
// instead of dropping the whole text. Never throws.
wxString WxFromUtf8(const std::string& text);

// UTF-8 text of a toolkit string. Never throws.
std::string Utf8FromWx(const wxString& text);

// Path and toolkit string, through UTF-8. PathFromWx never throws; WxFromPath throws as
// PathText.
std::filesystem::path PathFromWx(const wxString& text);
wxString WxFromPath(const std::filesystem::path& path);
