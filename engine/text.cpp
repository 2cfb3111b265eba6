/*
 * Converts text between UTF-8 and paths, UTF-16, wide strings, registry bytes and wxString. Two
 * templates do the work: DecodeUtf8 takes one code point at a time from DecodeOne and hands it to
 * AppendUnits, while EncodeUtf8 joins surrogate pairs and hands each code point to AppendUtf8. The
 * public functions pick the string type and whether malformed input throws or becomes U+FFFD; the
 * registry functions add a byte-order step. No state is kept between calls.
 */
#include "text.h"

#include <algorithm>
#include <stdexcept>

#include <wx/string.h>

namespace fs = std::filesystem;

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Length of the UTF-8 sequence that starts with `lead`, or 0 when `lead` cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms of codes below 0x80, and leads from 0xF5 up
    // would pass U+10FFFF, so both ranges fall through to 0, as do continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes the sequence at text[pos] and advances pos past it. Malformed input clears
// `valid`, yields U+FFFD and advances by one byte.
char32_t DecodeOne(const std::string& text, std::size_t& pos, bool& valid) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = SequenceLength(lead);
    // This must hold before the loop reads text[pos + i], or a sequence cut off by the end of the
    // string would be read past its end.
    valid = length > 0 && pos + length <= text.size();
    // The shifted mask keeps the payload bits of the lead: for E2 82 AC the length is 3, the mask
    // 0x0F and the start value 2, which the loop turns into 0x82 and then 0x20AC.
    char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
    for (int i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    // Smallest code that needs each length, indexed by length. E0 80 80 decodes to 0, below 0x800,
    // and is rejected as overlong.
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    valid =
        valid && code >= minimum[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    // One byte is the least that guarantees progress, and a good character right after a broken
    // lead is still decoded.
    pos += valid ? length : 1;
    return valid ? code : ReplacementCharacter;
}

// Appends `code` to a string of UTF-16 or UTF-32 code units, as a surrogate pair when the
// units are 16 bits wide and the code does not fit in one.
template <class Units>
void AppendUnits(Units& out, char32_t code) {
    if constexpr (sizeof(typename Units::value_type) == 2) {
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200,
            // give DE00.
            code -= 0x10000;
            out.push_back(static_cast<typename Units::value_type>(0xD800 + (code >> 10)));
            out.push_back(static_cast<typename Units::value_type>(0xDC00 + (code & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<typename Units::value_type>(code));
}

template <class Units>
Units DecodeUtf8(const std::string& text, bool lenient) {
    Units out;
    // Enough for any input, since no code point yields more units than the bytes it was read from.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        bool valid = true;
        const char32_t code = DecodeOne(text, pos, valid);
        if (!valid && !lenient) throw std::range_error("text is not valid UTF-8");
        AppendUnits(out, code);
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 of UTF-16 or UTF-32 code units; throws on an unpaired surrogate.
template <class Units>
std::string EncodeUtf8(const Units& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        if (IsHighSurrogate(code) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            // The increment inside the expression consumes the low half, so the loop goes on after
            // the pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code) || code > 0x10FFFF) {
            throw std::range_error("text holds an unpaired surrogate");
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

std::string PathText(const fs::path& path) { return path.u8string(); }

fs::path TextPath(const std::string& text) { return fs::u8path(text); }

bool IsValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        bool valid = true;
        DecodeOne(text, pos, valid);
        if (!valid) return false;
    }
    return true;
}

std::wstring WideFromUtf8(const std::string& text) { return DecodeUtf8<std::wstring>(text, false); }

std::string Utf8FromWide(const std::wstring& text) { return EncodeUtf8(text); }

std::u16string Utf16FromUtf8(const std::string& text) {
    return DecodeUtf8<std::u16string>(text, false);
}

std::string Utf8FromUtf16(const std::u16string& text) { return EncodeUtf8(text); }

std::u16string Utf16FromLeBytes(const std::string& bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts to unsigned char matter where char is signed: bytes AC 20 must give 0x20AC,
        // but a sign-extended AC would set all the upper bits.
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return units;
}

std::string LeBytesFromUtf16(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string Utf8FromRegistryText(const std::string& bytes) {
    std::u16string units = Utf16FromLeBytes(bytes);
    // Without a NUL, find returns npos, the largest size, so the minimum keeps the whole text.
    units.resize(std::min(units.size(), units.find(u'\0')));
    return Utf8FromUtf16(units);
}

std::string RegistryTextFromUtf8(const std::string& text) {
    // The NUL is added as a code unit before the split into bytes, so it takes two bytes: "A"
    // becomes 41 00 00 00.
    return LeBytesFromUtf16(Utf16FromUtf8(text) + u'\0');
}

std::string QuotedPath(const fs::path& path) { return "\"" + PathText(path) + "\""; }

wxString WxFromUtf8(const std::string& text) {
    return wxString(DecodeUtf8<std::wstring>(text, true));
}

std::string Utf8FromWx(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Passing the length keeps text after an embedded NUL, which a plain char pointer would cut
    // off.
    return std::string(utf8.data(), utf8.length());
}

fs::path PathFromWx(const wxString& text) { return TextPath(Utf8FromWx(text)); }

// On Linux a name that is not UTF-8 comes out with U+FFFD in it, so PathFromWx cannot turn this
// string back into the same path.
wxString WxFromPath(const fs::path& path) { return WxFromUtf8(PathText(path)); }
