#include "toolkit/wx_text.h"

#include <wx/string.h>

#include "text/path_text.h"
#include "text/unicode.h"

wxString WxFromUtf8(const std::string& text) { return wxString(WideFromUtf8Replacing(text)); }

std::string Utf8FromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

std::filesystem::path PathFromWx(const wxString& text) { return TextPath(Utf8FromWx(text)); }

wxString WxFromPath(const std::filesystem::path& path) { return WxFromUtf8(PathText(path)); }
