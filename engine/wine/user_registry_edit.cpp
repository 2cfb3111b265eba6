#include "wine/user_registry_edit.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_system.h"
#include "text/quoting.h"
#include "text/path_text.h"
#include "text/registry_text.h"
#include "text/unicode.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

const char* const UserRegistryFile = "user.reg";
// Debian's Wine names its server's temporary folder in this file of the prefix.
const char* const ServerFolderNameFile = "wineserver";
constexpr std::uintmax_t MaxServerFolderNameBytes = 4096;
// Seconds from 1601, where Windows' FILETIME counts from, to 1970, in its 100 ns ticks.
constexpr std::uint64_t TicksFrom1601To1970 = 116444736000000000ull;
constexpr std::uint64_t TicksPerSecond = 10000000ull;

// The line end of the file: that of its first line, "\n" when it has none.
std::string LineEndOf(const std::string& text) {
    const std::size_t end = text.find('\n');
    return end != std::string::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

// The line that defines the text value `value` as `data`, without its line end.
std::string StringValueLine(const std::string& value, const std::string& data) {
    const std::string name =
        value.empty() ? "@" : "\"" + EscapedString(Utf16FromUtf8(value), "\"\"") + "\"";
    return name + "=\"" + EscapedString(Utf16FromUtf8(data), "\"\"") + "\"";
}

// The key line and timestamp line of a key written at `unixSeconds`, as Wine's save writes
// them, each with `lineEnd`.
std::string KeyLines(const std::string& key, std::int64_t unixSeconds, const std::string& lineEnd) {
    const std::uint64_t ticks =
        static_cast<std::uint64_t>(unixSeconds) * TicksPerSecond + TicksFrom1601To1970;
    char time[64];
    std::snprintf(time, sizeof time, "#time=%" PRIx32 "%08" PRIx32,
                  static_cast<std::uint32_t>(ticks >> 32), static_cast<std::uint32_t>(ticks));
    return "[" + EscapedKeyPath(key) + "] " +
           std::to_string(static_cast<std::uint32_t>(unixSeconds)) + lineEnd + time + lineEnd;
}

// `text` with the bytes [at, end) replaced by `lines`, built in one buffer: the text is
// megabytes long.
std::string Spliced(const std::string& text, std::size_t at, std::size_t end,
                    const std::string& lines) {
    std::string out;
    out.reserve(text.size() - (end - at) + lines.size());
    return out.append(text, 0, at).append(lines).append(text, end, std::string::npos);
}

// `text` with `lines` (whole lines with their ends) inserted at `at`, the start of a line or
// the end of the text; a last line without its end gets `lineEnd` first.
std::string Inserted(const std::string& text, std::size_t at, const std::string& lines,
                     const std::string& lineEnd) {
    const bool needsEnd = at == text.size() && !text.empty() && text.back() != '\n';
    return Spliced(text, at, at, (needsEnd ? lineEnd : "") + lines);
}

// Where the last line of `span` that is not blank ends; the span's start when all are blank.
std::size_t EndOfLastLine(const std::string& text, const KeySpan& span) {
    std::size_t last = span.begin;
    for (std::size_t at = span.begin; at < span.end;) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos || end >= span.end ? span.end : end + 1;
        if (text.find_first_not_of(" \t\r\n", at) < end) last = end;
        at = end;
    }
    return last;
}

// The line end that the range `range` of `text` ends with: "\r\n", "\n" or none.
std::string LineEndOfRange(const std::string& text, const LineRange& range) {
    if (range.end > range.begin && text[range.end - 1] == '\n')
        return range.end - range.begin > 1 && text[range.end - 2] == '\r' ? "\r\n" : "\n";
    return "";
}

// `text` without the byte ranges `removed`, which do not overlap.
std::string Without(const std::string& text, std::vector<LineRange> removed) {
    std::sort(removed.begin(), removed.end(),
              [](const LineRange& a, const LineRange& b) { return a.begin < b.begin; });
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const LineRange& range : removed) {
        out.append(text, at, range.begin - at);
        at = range.end;
    }
    return out.append(text, at, std::string::npos);
}

// The whole lines of `span`, its key line included; the last key of the file takes the blank
// line before it with it, which Wine's save writes before every key.
LineRange WholeKey(const std::string& text, const KeySpan& span) {
    std::size_t begin = span.keyLine;
    if (span.end == text.size() && begin > 0) {
        // npos + 1 is 0: the blank line may be the text's first.
        const std::size_t previous = begin >= 2 ? text.rfind('\n', begin - 2) + 1 : 0;
        if (text.find_first_not_of(" \t\r\n", previous) >= begin) begin = previous;
    }
    return {begin, span.end};
}

// The sentence for the player's log about user.reg at `file` that is left unchanged.
std::string Unchanged(const fs::path& file, const std::string& why) {
    return "The Wine prefix's registry file " + QuotedPath(file) + " " + why +
           ", so it was left unchanged.";
}

// The lock files of the server folders that a server of the prefix at `prefix` would use.
std::vector<fs::path> ServerLockFiles(const fs::path& prefix) {
    const std::optional<platform::FileIdentity> identity = platform::IdentityOf(prefix);
    if (!identity) return {};
    char name[64];
    std::snprintf(name, sizeof name, "server-%" PRIx64 "-%" PRIx64, identity->device,
                  identity->inode);
    std::vector<fs::path> folders{"/tmp/.wine-" + std::to_string(platform::UserId())};
    std::string named = ReadWholeFile(prefix / ServerFolderNameFile, MaxServerFolderNameBytes)
                            .value_or(std::string());
    named.erase(named.find_last_not_of(" \t\r\n") + 1);
    if (!named.empty() && named.find('/') == std::string::npos && named != "." && named != "..") {
        const std::string temp = platform::EnvironmentValue("TMPDIR");
        if (!temp.empty()) folders.push_back(fs::path(temp) / named);
        folders.push_back(fs::path("/tmp") / named);
    }
    std::vector<fs::path> locks;
    for (const fs::path& folder : folders) locks.push_back(folder / name / "lock");
    return locks;
}

// Refuses the edit while a server serves the prefix.
void RequireNoServer(const fs::path& prefix) {
    if (!WineServerServes(prefix)) return;
    throw platform::RegistryWriteError(
        "A Wine server is running for the prefix " + QuotedPath(prefix) +
        ": it keeps the registry in memory and would overwrite user.reg with its own copy, "
        "so the registry was left unchanged. Close the game and its launcher, then run the "
        "installer again.");
}

// user.reg of the prefix read for an edit; nullopt when it is missing and `missingIsNone`.
std::optional<RegistryIndex> ReadForEdit(const fs::path& file, bool missingIsNone) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found && missingIsNone) return std::nullopt;
    if (status.type() == fs::file_type::not_found)
        throw platform::RegistryWriteError(
            "The Wine prefix has no registry file " + QuotedPath(file) +
            ": run the game once with its launcher, then run the installer again.");
    if (error) throw platform::RegistryWriteError(Unchanged(file, "cannot be read"));
    if (fs::is_symlink(status)) throw platform::RegistryWriteError(Unchanged(file, "is a link"));
    if (!fs::is_regular_file(status))
        throw platform::RegistryWriteError(Unchanged(file, "is not a regular file"));
    if (fs::file_size(file, error) > MaxRegistryFileBytes && !error)
        throw platform::RegistryWriteError(Unchanged(
            file, "is larger than " + std::to_string(MaxRegistryFileBytes >> 20) + " MB"));
    std::optional<std::string> text = ReadWholeFile(file, MaxRegistryFileBytes);
    if (!text) throw platform::RegistryWriteError(Unchanged(file, "cannot be read"));
    RegistryIndex index(std::move(*text));
    if (!index.IsRegistryFile())
        throw platform::RegistryWriteError(Unchanged(file, "is not a Wine registry file"));
    return index;
}

void Rewrite(const fs::path& file, const std::string& text) {
    std::error_code error;
    platform::ReplaceFileContents(file, text, error);
    if (error)
        throw platform::RegistryWriteError(
            Unchanged(file, "cannot be rewritten (" + error.message() + ")"),
            static_cast<std::uint32_t>(error.value()));
}

}  // namespace

std::optional<std::string> TextWithStringValue(const RegistryIndex& index, const std::string& key,
                                               const std::string& value, const std::string& data,
                                               std::int64_t unixSeconds) {
    const std::string& text = index.Text();
    const std::string lineEnd = LineEndOf(text);
    const std::string line = StringValueLine(value, data);
    const std::vector<KeySpan> spans = index.SpansOf(key);
    std::optional<LineRange> last;
    for (const KeySpan& span : spans) {
        for (const LineRange& range : index.ValueLines(span, value)) last = range;
    }
    if (last) {
        const std::optional<RegistryValue> stored = index.Find(key, value);
        if (stored && stored->type == RegSz && stored->data == RegistryTextFromUtf8(data))
            return std::nullopt;
        return Spliced(text, last->begin, last->end, line + LineEndOfRange(text, *last));
    }
    if (!spans.empty())
        return Inserted(text, EndOfLastLine(text, spans.back()), line + lineEnd, lineEnd);
    const std::string newKey = KeyLines(key, unixSeconds, lineEnd) + line + lineEnd;
    const std::size_t at = index.PlaceOfNewKey(key);
    if (at < text.size()) return Inserted(text, at, newKey + lineEnd, lineEnd);
    return Inserted(text, at, lineEnd + newKey, lineEnd);
}

std::optional<std::string> TextWithoutValue(const RegistryIndex& index, const std::string& key,
                                            const std::string& value) {
    const std::vector<KeySpan> spans = index.SpansOf(key);
    std::vector<LineRange> removed;
    std::size_t values = 0;
    for (const KeySpan& span : spans) {
        const std::vector<LineRange> named = index.ValueLines(span, value);
        removed.insert(removed.end(), named.begin(), named.end());
        values += index.ValueLines(span, std::nullopt).size();
    }
    if (removed.empty()) return std::nullopt;
    if (values == removed.size() && !index.HasSubkeys(key)) {
        removed.clear();
        for (const KeySpan& span : spans) removed.push_back(WholeKey(index.Text(), span));
    }
    return Without(index.Text(), removed);
}

bool WineServerServes(const fs::path& prefix) {
    for (const fs::path& lock : ServerLockFiles(prefix)) {
        const std::optional<bool> locked = platform::FirstByteLockedByOther(lock);
        if (!locked)
            throw platform::RegistryWriteError(
                "It cannot be told whether a Wine server is running for the prefix " +
                QuotedPath(prefix) + " (its lock file " + QuotedPath(lock) +
                " cannot be asked), so the registry was left unchanged.");
        if (*locked) return true;
    }
    return false;
}

void SetUserRegistryString(const fs::path& prefix, const std::string& key, const std::string& value,
                           const std::string& data) {
    RequireNoServer(prefix);
    const fs::path file = prefix / UserRegistryFile;
    const std::optional<RegistryIndex> index = ReadForEdit(file, false);
    std::optional<std::string> text;
    try {
        text = TextWithStringValue(*index, key, value, data, std::time(nullptr));
    } catch (const std::range_error&) {
        throw platform::RegistryWriteError("The registry value " + Quoted(value) +
                                           " cannot be written: its text is not UTF-8.");
    }
    if (text) Rewrite(file, *text);
}

bool DeleteUserRegistryValue(const fs::path& prefix, const std::string& key,
                             const std::string& value) {
    RequireNoServer(prefix);
    const fs::path file = prefix / UserRegistryFile;
    const std::optional<RegistryIndex> index = ReadForEdit(file, true);
    if (!index) return false;
    const std::optional<std::string> text = TextWithoutValue(*index, key, value);
    if (!text) return false;
    Rewrite(file, *text);
    return true;
}

}  // namespace wine
