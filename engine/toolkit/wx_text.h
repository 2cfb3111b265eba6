// The bridge between UTF-8 text and the toolkit's strings, for the parts that show text in
// the toolkit's windows: the log's HTML view and the wizard.
#pragma once

#include <filesystem>
#include <string>

class wxString;

// The toolkit string of UTF-8 `text`. Bytes that are not valid UTF-8 are shown as U+FFFD
// instead of dropping the whole text. Never throws.
wxString WxFromUtf8(const std::string& text);

// UTF-8 text of a toolkit string. Never throws.
std::string Utf8FromWx(const wxString& text);

// Path and toolkit string, through UTF-8. PathFromWx never throws; WxFromPath throws as
// PathText.
std::filesystem::path PathFromWx(const wxString& text);
wxString WxFromPath(const std::filesystem::path& path);
