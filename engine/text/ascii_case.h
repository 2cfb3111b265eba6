// Letters compared and changed by ASCII alone, without regard to case: the one place that
// folds case so. The names it serves are ASCII (Windows' drive letters, the keys of Steam's
// and Wine's files, the game's and the archive tools' file names), and the C library's case
// functions would follow the locale that the toolkit sets.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// `c` in lower case when it is an ASCII capital letter, else `c` itself. Never throws.
template <typename Char>
constexpr Char LowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// `c` in upper case when it is an ASCII small letter, else `c` itself. Never throws.
template <typename Char>
constexpr Char UpperAscii(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// Whether `c` is an ASCII letter. Never throws.
constexpr bool IsAsciiLetter(char c) { return LowerAscii(c) >= 'a' && LowerAscii(c) <= 'z'; }

// Whether two texts of the same character type are equal when their ASCII letters are folded
// to lower case; every other character must match exactly. Never throws.
template <typename Text>
bool EqualIgnoringAsciiCase(const Text& a, const Text& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto x, auto y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return EqualIgnoringAsciiCase<std::string_view>(a, b);
}

// `text` with its ASCII capital letters in lower case. Throws std::bad_alloc only.
inline std::string LowerAsciiText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), LowerAscii<char>);
    return text;
}
