#include "wine/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <set>
#include <stdexcept>
#include <system_error>

#include "text/ascii_case.h"
#include "text/path_text.h"
#include "text/unicode.h"

namespace wine {
namespace {

// The C library's Unicode case tables; the process's own locale may be plain "C", which
// knows only ASCII. Null when the C library has no UTF-8 locale.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

char32_t FoldCase(char32_t c) {
    if (c < 0x80) return LowerAscii(c);
    locale_t locale = UnicodeLocale();
    if (!locale) return c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

bool EqualIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Surrogate halves stand for themselves: Wine folds UTF-16 code units too.
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    if (a == b) return true;
    try {
        return EqualIgnoringCase(Utf16FromUtf8(a), Utf16FromUtf8(b));
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::filesystem::path> FindEntryIgnoringCase(const std::filesystem::path& directory,
                                                           const std::filesystem::path& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::symlink_status(directory / name, error).type() != fs::file_type::not_found && !error)
        return name;
    // Sorted, so that a folder with two spellings of one name always answers the same.
    std::set<fs::path> matches;
    const std::string wanted = name.native();
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path candidate = entry->path().filename();
        if (SameNameIgnoringCase(candidate.native(), wanted)) matches.insert(candidate);
    }
    if (matches.empty()) return std::nullopt;
    return *matches.begin();
}

std::filesystem::path JoinIgnoringCase(std::filesystem::path base,
                                       const std::vector<std::string>& parts) {
    bool resolving = true;
    for (const std::string& part : parts) {
        std::optional<std::filesystem::path> found;
        if (resolving) found = FindEntryIgnoringCase(base, part);
        resolving = found.has_value();
        base /= found ? *found : TextPath(part);
    }
    return base;
}

std::filesystem::path WithFinalNameIgnoringCase(const std::filesystem::path& path) {
    if (!path.has_filename()) return path;
    auto found = FindEntryIgnoringCase(path.parent_path(), path.filename());
    return found ? path.parent_path() / *found : path;
}

}  // namespace wine
