// Text as Windows stores it in the registry: UTF-16LE bytes, a text value ending in a NUL.
#pragma once

#include <string>

// The UTF-16 code units of little-endian `bytes` (an odd last byte is dropped), and the
// little-endian bytes of UTF-16 `text`. Never throw beyond std::bad_alloc.
std::u16string Utf16FromLeBytes(const std::string& bytes);
std::string LeBytesFromUtf16(const std::u16string& text);

// The text that registry data holds: UTF-16LE `bytes` up to the first NUL code unit, or all
// of them, as UTF-8. Throws the conversion error of Utf8FromUtf16 on an unpaired surrogate.
std::string Utf8FromRegistryText(const std::string& bytes);

// The registry data of UTF-8 `text`, as Windows hands out a text value: its UTF-16LE bytes
// with a terminating NUL. Throws the conversion error of Utf16FromUtf8 on invalid UTF-8.
std::string RegistryTextFromUtf8(const std::string& text);
