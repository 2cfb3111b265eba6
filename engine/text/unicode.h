// The one Unicode codec: UTF-8 against UTF-16 and the platform's wide text, both ways, with
// validation. Everything else that turns bytes into characters (paths, the registry, the
// toolkit's strings) goes through it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The character of the UTF-8 sequence that starts at text[pos], with `pos` moved past it; for
// a malformed sequence (a stray or invalid byte, a truncated, overlong or surrogate form, a
// code above U+10FFFF) nullopt, with `pos` moved by one byte, so that a caller that passes
// over malformed input drops the lead and each stray continuation byte in turn. `pos` must be
// below text.size(). Never throws.
std::optional<char32_t> DecodeUtf8Sequence(const std::string& text, std::size_t& pos);

// Appends the UTF-16 form of `code` (a surrogate pair above U+FFFF) to `out`. Throws
// std::bad_alloc only.
void AppendUtf16(std::u16string& out, char32_t code);

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates). Never throws.
bool IsValidUtf8(const std::string& text);

// UTF-16/UTF-32 wide form of UTF-8 `text` (wchar_t as the platform defines it), and back.
// Throw the library's conversion error (std::range_error) on invalid input.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

// The wide form of UTF-8 `text` with each malformed sequence shown as U+FFFD, for text that
// is shown rather than used. Throws std::bad_alloc only.
std::wstring WideFromUtf8Replacing(const std::string& text);

// UTF-16 form of UTF-8 `text`, and back. Throw the library's conversion error
// (std::range_error) on invalid input, an unpaired surrogate included.
std::u16string Utf16FromUtf8(const std::string& text);
std::string Utf8FromUtf16(const std::u16string& text);
