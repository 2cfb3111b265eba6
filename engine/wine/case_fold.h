// Name comparison without regard to case, the way Windows and Wine compare registry key,
// value and file names: UTF-16 code unit by code unit after mapping each to lower case, so
// characters outside the Basic Multilingual Plane (surrogate pairs) match only exactly. Wine
// finds files the same way on a case-sensitive Linux file system: the exact name when it
// is there, else an entry whose name differs only in case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// `c` mapped to lower case by the Unicode rules of the C library (C.UTF-8), or `c` itself
// when it has no lower-case form. Never throws.
char32_t FoldCase(char32_t c);

// Whether two UTF-16 texts are equal without regard to case. Never throws.
bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b);

// Whether two UTF-8 names are equal without regard to case, by the rule of
// EqualIgnoringCase on their UTF-16 forms. Names that are not valid UTF-8 are equal only
// byte for byte. Never throws.
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// The name of the entry in `directory` that Wine would open for `name`: `name` itself when
// an entry of exactly that name exists, else the first entry in name order whose name
// equals it without regard to case. Returns nullopt when there is none or the folder
// cannot be read. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& directory,
                                                           const std::filesystem::path& name);

// `base` joined with each of `parts` in turn, each part spelled as the entry that Wine would
// open for it (FindEntryIgnoringCase). From the first part that matches no entry on, the
// parts are joined as given. Never throws beyond std::bad_alloc.
std::filesystem::path JoinIgnoringCase(std::filesystem::path base,
                                       const std::vector<std::string>& parts);

// `path` with its last part spelled as the entry that Wine would open for it, or unchanged
// when no entry matches. Never throws beyond std::bad_alloc.
std::filesystem::path WithFinalNameIgnoringCase(const std::filesystem::path& path);

}  // namespace wine
