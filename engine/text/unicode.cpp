#include "text/unicode.h"

#include <stdexcept>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

// Length of the UTF-8 sequence that starts with `lead`, or 0 when `lead` cannot start one.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends `code` to a string of UTF-16 or UTF-32 code units, as a surrogate pair when the
// units are 16 bits wide and the code does not fit in one.
template <class Units>
void AppendUnits(Units& out, char32_t code) {
    using Unit = typename Units::value_type;
    if constexpr (sizeof(Unit) == 2) {
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<Unit>(0xD800 + (code >> 10)));
            out.push_back(static_cast<Unit>(0xDC00 + (code & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<Unit>(code));
}

// The code units of UTF-8 `text`. A malformed sequence throws, or with `replacing` gives
// U+FFFD.
template <class Units>
Units DecodeUtf8(const std::string& text, bool replacing) {
    Units out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::optional<char32_t> code = DecodeUtf8Sequence(text, pos);
        if (!code && !replacing) throw std::range_error("text is not valid UTF-8");
        AppendUnits(out, code.value_or(ReplacementCharacter));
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

// UTF-8 of UTF-16 or UTF-32 code units; throws on an unpaired surrogate.
template <class Units>
std::string EncodeUtf8(const Units& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        if (IsHighSurrogate(code) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<char32_t>(text[i + 1]))) {
            code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code) || code > 0x10FFFF) {
            throw std::range_error("text holds an unpaired surrogate");
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

std::optional<char32_t> DecodeUtf8Sequence(const std::string& text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    const int length = SequenceLength(lead);
    bool valid = length > 0 && pos + length <= text.size();
    char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
    for (int i = 1; valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        valid = (next & 0xC0) == 0x80;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= minimum[length] && code <= 0x10FFFF && !IsHighSurrogate(code) &&
            !IsLowSurrogate(code);
    pos += valid ? length : 1;
    if (!valid) return std::nullopt;
    return code;
}

void AppendUtf16(std::u16string& out, char32_t code) { AppendUnits(out, code); }

bool IsValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (!DecodeUtf8Sequence(text, pos)) return false;
    }
    return true;
}

std::wstring WideFromUtf8(const std::string& text) { return DecodeUtf8<std::wstring>(text, false); }

std::string Utf8FromWide(const std::wstring& text) { return EncodeUtf8(text); }

std::wstring WideFromUtf8Replacing(const std::string& text) {
    return DecodeUtf8<std::wstring>(text, true);
}

std::u16string Utf16FromUtf8(const std::string& text) {
    return DecodeUtf8<std::u16string>(text, false);
}

std::string Utf8FromUtf16(const std::u16string& text) { return EncodeUtf8(text); }
