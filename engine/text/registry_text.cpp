#include "text/registry_text.h"

#include <algorithm>

#include "text/unicode.h"

std::u16string Utf16FromLeBytes(const std::string& bytes) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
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
    units.resize(std::min(units.size(), units.find(u'\0')));
    return Utf8FromUtf16(units);
}

std::string RegistryTextFromUtf8(const std::string& text) {
    return LeBytesFromUtf16(Utf16FromUtf8(text) + u'\0');
}
