#include "wine/user_registry_edit.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_system.h"
#include "text/quoting.h"
#include "text/path_text.h"
#include "text/registry_text.h"
#include "text/unicode.h"
#include "text/whole_file.h"
#include "wine/wine_servers.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// How long an edit waits for the servers of the prefix to end before it gives up: Wine's
// server ends three seconds after its last program, unless told otherwise.
constexpr auto ServerEndWait = std::chrono::seconds(4);
constexpr auto ServerPoll = std::chrono::milliseconds(100);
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

// One change of the file's text: its bytes [begin, end) replaced by `lines`.
struct Change {
    std::size_t begin;
    std::size_t end;
    std::string lines;
};

// The changes of one edit, in file order, none overlapping another. The file's text is
// megabytes long: the new text is written from the old one and the changes' pieces, never
// copied whole.
using Changes = std::vector<Change>;

// The new text of `text` with `changes`, as pieces that point into both, in order.
std::vector<std::string_view> PiecesOf(const std::string& text, const Changes& changes) {
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    for (const Change& change : changes) {
        pieces.emplace_back(text.data() + at, change.begin - at);
        pieces.emplace_back(change.lines);
        at = change.end;
    }
    pieces.emplace_back(text.data() + at, text.size() - at);
    return pieces;
}

// The new text of `text` with `changes`, in one buffer.
std::string Applied(const std::string& text, const Changes& changes) {
    const std::vector<std::string_view> pieces = PiecesOf(text, changes);
    std::size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    std::string out;
    out.reserve(size);
    for (std::string_view piece : pieces) out.append(piece);
    return out;
}

// `lines` (whole lines with their ends) inserted at `at` of `text`, the start of a line or the
// end of the text; a last line without its end gets `lineEnd` first.
Changes Inserted(const std::string& text, std::size_t at, const std::string& lines,
                 const std::string& lineEnd) {
    const bool needsEnd = at == text.size() && !text.empty() && text.back() != '\n';
    return {{at, at, (needsEnd ? lineEnd : "") + lines}};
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

// Where a new value line goes in the key's span `span`: after its last value with the lines
// that continue it, and after the blank lines that Wine's save writes there; at the top of the
// key, after its key line and option lines, when Wine would read a line there as the
// continuation of hex data before it (a value that goes on over the end of the file).
std::size_t PlaceOfNewValue(const RegistryIndex& index, const KeySpan& span) {
    const std::string& text = index.Text();
    std::size_t at = EndOfLastLine(text, span);
    const std::vector<LineRange> values = index.ValueLines(span, std::nullopt);
    if (!values.empty()) at = std::max(at, values.back().end);
    if (!index.IsContinuation(at)) return at;
    at = span.begin;
    while (at < span.end && text.find_first_not_of(" \t", at) < span.end &&
           text[text.find_first_not_of(" \t", at)] == '#') {
        const std::size_t end = text.find('\n', at);
        at = end == std::string::npos ? span.end : end + 1;
    }
    return at;
}

// The line end that the range `range` of `text` ends with: "\r\n", "\n" or none.
std::string LineEndOfRange(const std::string& text, const LineRange& range) {
    if (range.end > range.begin && text[range.end - 1] == '\n')
        return range.end - range.begin > 1 && text[range.end - 2] == '\r' ? "\r\n" : "\n";
    return "";
}

// The removal of the byte ranges `removed`, which do not overlap.
Changes Without(std::vector<LineRange> removed) {
    std::sort(removed.begin(), removed.end(),
              [](const LineRange& a, const LineRange& b) { return a.begin < b.begin; });
    Changes changes;
    for (const LineRange& range : removed) changes.push_back({range.begin, range.end, ""});
    return changes;
}

// The whole lines of `span`, its key line included; the last key of the file takes the blank
// line before it with it, which Wine's save writes before every key, unless Wine reads that
// line as the end of hex data before it.
LineRange WholeKey(const RegistryIndex& index, const KeySpan& span) {
    const std::string& text = index.Text();
    std::size_t begin = span.keyLine;
    if (span.end == text.size() && begin > 0) {
        // npos + 1 is 0: the blank line may be the text's first.
        const std::size_t previous = begin >= 2 ? text.rfind('\n', begin - 2) + 1 : 0;
        if (text.find_first_not_of(" \t\r\n", previous) >= begin && !index.IsContinuation(previous))
            begin = previous;
    }
    return {begin, span.end};
}

// The sentence for the player's log about user.reg at `file` that is left unchanged.
std::string Unchanged(const fs::path& file, const std::string& why) {
    return "The Wine prefix's registry file " + QuotedPath(file) + " " + why +
           ", so it was left unchanged.";
}

// The sentence for the player's log about the servers `serving` of the prefix at `prefix`, which
// keep the registry out.
std::string ServerRunsSentence(const fs::path& prefix, const std::vector<ServingProcess>& serving) {
    const std::string launcher = serving.empty() ? std::string() : serving.front().launcher;
    const std::string what =
        launcher.empty()
            ? "A Wine program in this prefix is running (its Wine server serves "
              "the prefix " +
                  QuotedPath(prefix) + ")"
            : "Wine's server of " + launcher + " is running for the prefix " + QuotedPath(prefix);
    const std::string whom = launcher.empty() ? "its launcher" : launcher;
    return what +
           ": it keeps the registry in memory and would write its own copy over user.reg, so "
           "the registry was left unchanged. Close the game and " +
           whom +
           " (the EA app too), or end the server with: WINEPREFIX=" + ShellQuotedPath(prefix) +
           " wineserver -k; then run the installer again.";
}

[[noreturn]] void ThrowServerRuns(const fs::path& prefix,
                                  const std::vector<ServingProcess>& serving) {
    throw platform::RegistryWriteError(ServerRunsSentence(prefix, serving),
                                       platform::RegistryWriteCause::ServerRunning,
                                       serving.empty() ? "" : serving.front().launcher);
}

[[noreturn]] void ThrowCannotTell(const fs::path& prefix, const fs::path& lock) {
    throw platform::RegistryWriteError(
        "It cannot be told whether a Wine server is running for the prefix " + QuotedPath(prefix) +
        " (its lock file " + QuotedPath(lock) +
        " cannot be locked), so the registry was left unchanged.");
}

// Runs `edit` while no Wine server serves the prefix at `prefix` and none can start where a
// server would start (ServerStartLocks), waiting a few seconds for servers that are ending.
// Throws RegistryWriteError when a server still serves it, or that cannot be told.
template <typename Edit>
auto WithoutServer(const fs::path& prefix, Edit edit) {
    const std::optional<platform::FileIdentity> id = platform::IdentityOf(prefix);
    // No prefix folder: no server, and the edit says what is missing.
    if (!id) return edit();
    const auto deadline = std::chrono::steady_clock::now() + ServerEndWait;
    ServerStartLocks locks;
    for (;;) {
        fs::path failed;
        const ServerStartLocks::Outcome outcome = locks.Take(prefix, *id, failed);
        if (outcome == ServerStartLocks::Outcome::Unknown) ThrowCannotTell(prefix, failed);
        const std::vector<ServingProcess> serving = ServingProcesses(*id);
        if (outcome == ServerStartLocks::Outcome::Held && serving.empty()) return edit();
        locks.Release();
        if (std::chrono::steady_clock::now() >= deadline) ThrowServerRuns(prefix, serving);
        std::this_thread::sleep_for(ServerPoll);
    }
}

// user.reg of the prefix read for an edit, or `known` when the file is still the one it
// indexes; nullptr when it is missing and `missingIsNone`.
std::shared_ptr<const RegistryIndex> ReadForEdit(const fs::path& file, bool missingIsNone,
                                                 const std::optional<StampedIndex>& known) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() == fs::file_type::not_found && missingIsNone) return nullptr;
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
    const std::optional<platform::FileStamp> stamp = platform::StampOf(file);
    std::shared_ptr<const RegistryIndex> index;
    if (known && known->index && stamp && *stamp == known->stamp) {
        index = known->index;
    } else {
        std::optional<std::string> text = ReadWholeFile(file, MaxRegistryFileBytes);
        if (!text) throw platform::RegistryWriteError(Unchanged(file, "cannot be read"));
        index = std::make_shared<const RegistryIndex>(std::move(*text));
    }
    if (!index->IsRegistryFile())
        throw platform::RegistryWriteError(Unchanged(file, "is not a Wine registry file"));
    return index;
}

void Rewrite(const fs::path& file, const RegistryIndex& index, const Changes& changes,
             EditPause* pause) {
    if (pause) pause->BeforeRewrite();
    std::error_code error;
    platform::ReplaceFileContents(file, PiecesOf(index.Text(), changes), error);
    if (error)
        throw platform::RegistryWriteError(
            Unchanged(file, "cannot be rewritten (" + error.message() + ")"),
            static_cast<std::uint32_t>(error.value()));
}

// The changes that TextWithStringValue makes; nullopt when there are none.
std::optional<Changes> StringValueChanges(const RegistryIndex& index, const std::string& key,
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
        return Changes{{last->begin, last->end, line + LineEndOfRange(text, *last)}};
    }
    if (!spans.empty())
        return Inserted(text, PlaceOfNewValue(index, spans.back()), line + lineEnd, lineEnd);
    const std::string newKey = KeyLines(key, unixSeconds, lineEnd) + line + lineEnd;
    std::size_t at = index.PlaceOfNewKey(key);
    // After a last line whose hex data goes on, Wine would read the blank line before the new
    // key as that data's end: the key goes before the file's last key instead.
    if (at == text.size() && index.IsContinuation(at)) at = index.LastKeyLine();
    if (at < text.size()) return Inserted(text, at, newKey + lineEnd, lineEnd);
    return Inserted(text, at, lineEnd + newKey, lineEnd);
}

// The changes that TextWithoutValue makes; nullopt when there are none.
std::optional<Changes> WithoutValueChanges(const RegistryIndex& index, const std::string& key,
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
        for (const KeySpan& span : spans) removed.push_back(WholeKey(index, span));
    }
    return Without(removed);
}

}  // namespace

std::optional<std::string> TextWithStringValue(const RegistryIndex& index, const std::string& key,
                                               const std::string& value, const std::string& data,
                                               std::int64_t unixSeconds) {
    const std::optional<Changes> changes = StringValueChanges(index, key, value, data, unixSeconds);
    if (!changes) return std::nullopt;
    return Applied(index.Text(), *changes);
}

std::optional<std::string> TextWithoutValue(const RegistryIndex& index, const std::string& key,
                                            const std::string& value) {
    const std::optional<Changes> changes = WithoutValueChanges(index, key, value);
    if (!changes) return std::nullopt;
    return Applied(index.Text(), *changes);
}

bool WineServerServes(const fs::path& prefix) {
    const std::optional<platform::FileIdentity> id = platform::IdentityOf(prefix);
    if (!id) return false;
    if (!ServingProcesses(*id).empty()) return true;
    ServerStartLocks locks;
    fs::path failed;
    const ServerStartLocks::Outcome outcome = locks.Take(prefix, *id, failed);
    if (outcome == ServerStartLocks::Outcome::Unknown) ThrowCannotTell(prefix, failed);
    return outcome == ServerStartLocks::Outcome::ServerRuns;
}

void SetUserRegistryString(const fs::path& prefix, const std::string& key, const std::string& value,
                           const std::string& data, const std::optional<StampedIndex>& known,
                           EditPause* pause) {
    WithoutServer(prefix, [&] {
        const fs::path file = prefix / UserRegistryFileName;
        const std::shared_ptr<const RegistryIndex> index = ReadForEdit(file, false, known);
        std::optional<Changes> changes;
        try {
            changes = StringValueChanges(*index, key, value, data, std::time(nullptr));
        } catch (const std::range_error&) {
            throw platform::RegistryWriteError("The registry value " + Quoted(value) +
                                               " cannot be written: its text is not UTF-8.");
        }
        if (changes) Rewrite(file, *index, *changes, pause);
    });
}

bool DeleteUserRegistryValue(const fs::path& prefix, const std::string& key,
                             const std::string& value, const std::optional<StampedIndex>& known,
                             EditPause* pause) {
    return WithoutServer(prefix, [&] {
        const fs::path file = prefix / UserRegistryFileName;
        const std::shared_ptr<const RegistryIndex> index = ReadForEdit(file, true, known);
        if (!index) return false;
        const std::optional<Changes> changes = WithoutValueChanges(*index, key, value);
        if (!changes) return false;
        Rewrite(file, *index, *changes, pause);
        return true;
    });
}

}  // namespace wine
