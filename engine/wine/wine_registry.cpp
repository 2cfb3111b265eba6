#include "wine/wine_registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "wine/case_fold.h"
#include "text/ascii_case.h"
#include "text/registry_text.h"
#include "text/unicode.h"

namespace wine {
namespace {

const char* const RegistryHeader = "WINE REGISTRY Version 2";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n';
}

void SkipSpaces(const std::string& text, std::size_t& pos) {
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
}

// The character that a letter escape stands for, or 0 when `c` is no letter escape.
char16_t LetterEscape(char c) {
    switch (c) {
        case 'a': return u'\a';
        case 'b': return u'\b';
        case 'e': return 0x1b;
        case 'f': return u'\f';
        case 'n': return u'\n';
        case 'r': return u'\r';
        case 't': return u'\t';
        case 'v': return u'\v';
        default: return 0;
    }
}

// Decodes the escape after a backslash at `pos` - 1. Returns false when the character at
// `pos` starts no escape of its own and stands for itself.
bool AppendEscape(const std::string& text, std::size_t& pos, std::u16string& out) {
    const char c = text[pos];
    if (char16_t letter = LetterEscape(c)) {
        out.push_back(letter);
        ++pos;
        return true;
    }
    if (c == 'x') {
        ++pos;
        if (pos >= text.size() || !IsHexDigit(text[pos])) {
            out.push_back(u'x');
            return true;
        }
        char16_t unit = 0;
        for (int i = 0; i < 4 && pos < text.size() && IsHexDigit(text[pos]); ++i)
            unit = static_cast<char16_t>(unit * 16 + HexValue(text[pos++]));
        out.push_back(unit);
        return true;
    }
    if (IsOctalDigit(c)) {
        char16_t unit = 0;
        for (int i = 0; i < 3 && pos < text.size() && IsOctalDigit(text[pos]); ++i)
            unit = static_cast<char16_t>(unit * 8 + (text[pos++] - '0'));
        out.push_back(unit);
        return true;
    }
    return false;
}

// The lines of the file's text from `begin` to `end`, one by one, without their line ends
// ("\n" or "\r\n").
class LineReader {
public:
    LineReader(const std::string& text, std::size_t begin, std::size_t end)
        : m_text(text), m_pos(begin), m_end(std::min(end, text.size())) {}

    std::optional<std::string> Next() {
        if (m_pos >= m_end) return std::nullopt;
        const std::size_t end = LineEnd(m_pos);
        std::string line = m_text.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    }

    // Where the line that starts at `pos` ends: its "\n", or the end of the span.
    std::size_t LineEnd(std::size_t pos) const {
        const void* found = std::memchr(m_text.data() + pos, '\n', m_end - pos);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data())
                     : m_end;
    }

    std::size_t Position() const { return m_pos; }
    void MoveTo(std::size_t pos) { m_pos = pos; }

private:
    const std::string& m_text;
    std::size_t m_pos;
    std::size_t m_end;
};

// Comma-separated hex bytes from `pos`, continued on the next line after a trailing
// backslash. Returns nullopt when the data is malformed.
std::optional<std::string> ParseHexData(std::string line, std::size_t pos, LineReader& lines) {
    std::string bytes;
    for (;;) {
        while (pos < line.size() && IsHexDigit(line[pos])) {
            char* end = nullptr;
            const unsigned long byte = std::strtoul(line.c_str() + pos, &end, 16);
            if (byte > 0xff) return std::nullopt;
            bytes.push_back(static_cast<char>(byte));
            pos = static_cast<std::size_t>(end - line.c_str());
            SkipSpaces(line, pos);
            if (pos < line.size() && line[pos] == ',') ++pos;
            SkipSpaces(line, pos);
        }
        SkipSpaces(line, pos);
        if (pos >= line.size()) return bytes;
        if (line[pos] != '\\') return std::nullopt;
        auto next = lines.Next();
        if (!next) return std::nullopt;
        line = *next;
        pos = 0;
        SkipSpaces(line, pos);
    }
}

// The value's data after "name=" at `pos`: its type tag, then the data in that type's form.
std::optional<RegistryValue> ParseValueData(const std::string& line, std::size_t pos,
                                            LineReader& lines) {
    struct Tag {
        const char* text;
        std::uint32_t type;
        bool isString;
    };
    static const Tag tags[] = {
        {"\"", RegSz, true},
        {"str:\"", RegSz, true},
        {"str(2):\"", RegExpandSz, true},
        {"str(7):\"", RegMultiSz, true},
        {"hex:", RegBinary, false},
    };
    for (const Tag& tag : tags) {
        if (line.compare(pos, std::char_traits<char>::length(tag.text), tag.text) != 0) continue;
        pos += std::char_traits<char>::length(tag.text);
        if (tag.isString) {
            auto text = ParseEscapedString(line, pos, '"');
            if (!text) return std::nullopt;
            return RegistryValue{tag.type, LeBytesFromUtf16(*text + u'\0')};
        }
        auto bytes = ParseHexData(line, pos, lines);
        if (!bytes) return std::nullopt;
        return RegistryValue{tag.type, *bytes};
    }
    if (line.compare(pos, 6, "dword:") == 0) {
        const auto number =
            static_cast<std::uint32_t>(std::strtoul(line.c_str() + pos + 6, nullptr, 16));
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((number >> shift) & 0xff));
        return RegistryValue{RegDword, bytes};
    }
    if (line.compare(pos, 4, "hex(") == 0) {
        const char* start = line.c_str() + pos + 4;
        char* end = nullptr;
        const auto type = static_cast<std::uint32_t>(std::strtoul(start, &end, 16));
        if (end == start || std::string(end).compare(0, 2, "):") != 0) return std::nullopt;
        auto bytes = ParseHexData(line, static_cast<std::size_t>(end + 2 - line.c_str()), lines);
        if (!bytes) return std::nullopt;
        return RegistryValue{type, *bytes};
    }
    return std::nullopt;
}

// The parts of a key path between its backslashes; empty parts do not count.
std::vector<std::u16string> KeyParts(const std::u16string& path) {
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t unit : path + u'\\') {
        if (unit != u'\\') {
            part.push_back(unit);
        } else if (!part.empty()) {
            parts.push_back(part);
            part.clear();
        }
    }
    return parts;
}

// The parts of a key folded to lower case code unit by code unit, as EqualIgnoringCase
// compares them, joined with backslashes: equal for keys that Wine takes as the same. An
// ASCII key gives its bytes; any other gives a 0x01 byte and its UTF-16LE bytes.
std::string FoldedKey(const std::vector<std::u16string>& parts) {
    std::u16string folded;
    for (const std::u16string& part : parts) {
        if (!folded.empty()) folded.push_back(u'\\');
        for (char16_t unit : part) folded.push_back(static_cast<char16_t>(FoldCase(unit)));
    }
    const bool ascii =
        std::all_of(folded.begin(), folded.end(), [](char16_t u) { return u < 0x80; });
    if (ascii) return std::string(folded.begin(), folded.end());
    return '\x01' + LeBytesFromUtf16(folded);
}

// FNV-1a, the hash of folded key names.
constexpr std::uint64_t HashStart = 14695981039346656037ull;
std::uint64_t HashStep(std::uint64_t hash, unsigned char byte) {
    return (hash ^ byte) * 1099511628211ull;
}

std::uint64_t NameHash(const std::string& foldedKey) {
    std::uint64_t hash = HashStart;
    for (char c : foldedKey) hash = HashStep(hash, static_cast<unsigned char>(c));
    return hash;
}

// NameHash of the FoldedKey of the key name that starts at `begin` and ends with "]" before
// `end`, read straight from the file's bytes when the name is plain: ASCII without escapes
// other than "\\\\" between non-empty parts, as nearly every key is. nullopt for any other
// name, which the full parse reads: this only saves that parse's time on a file of many
// megabytes.
std::optional<std::uint64_t> PlainNameHash(const std::string& text, std::size_t begin,
                                           std::size_t end) {
    std::uint64_t hash = HashStart;
    bool partStarts = true;
    for (std::size_t at = begin; at < end; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == ']') return partStarts ? std::nullopt : std::optional<std::uint64_t>(hash);
        if (c == '\\') {
            if (partStarts || at + 1 >= end || text[at + 1] != '\\') return std::nullopt;
            hash = HashStep(hash, '\\');
            partStarts = true;
            ++at;
            continue;
        }
        if (c < 0x20 || c >= 0x80) return std::nullopt;
        hash = HashStep(hash, LowerAscii(c));
        partStarts = false;
    }
    return std::nullopt;
}

// The parts of the key name on the key line that starts at `lineStart`, as written; nullopt
// when the line names none.
std::optional<std::vector<std::u16string>> KeyPartsOfLine(const std::string& text,
                                                          std::size_t lineStart) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = text.substr(lineStart, lineEnd - lineStart);
    std::size_t pos = line.find('[');
    if (pos == std::string::npos) return std::nullopt;
    ++pos;
    const std::optional<std::u16string> key = ParseEscapedString(line, pos, ']');
    if (!key) return std::nullopt;
    return KeyParts(*key);
}

// KeyOrder of the folded parts `name` against `key`.
KeyOrder OrderOf(const std::vector<std::u16string>& name, const std::vector<std::u16string>& key) {
    const bool below = name.size() > key.size() && std::equal(key.begin(), key.end(), name.begin());
    return {name < key ? -1 : key < name ? 1 : 0, below};
}

// KeyOrder of the key name that starts at `begin` and ends with "]" before `end` against the
// folded parts `key`, read straight from the file's bytes as far as the name is plain (as
// PlainNameHash takes it) and the order is not known; nullopt when a name that is not plain
// must take the full parse. Saves building the parts of every key of a large file.
std::optional<KeyOrder> PlainKeyOrder(const std::string& text, std::size_t begin, std::size_t end,
                                      const std::vector<std::u16string>& key) {
    std::size_t part = 0;
    std::size_t unit = 0;
    bool partStarts = true;
    for (std::size_t at = begin; at < end; ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == ']' || c == '\\') {
            // An empty part, which the full parse drops, or an escape.
            if (partStarts || (c == '\\' && (at + 1 >= end || text[at + 1] != '\\')))
                return std::nullopt;
            if (part < key.size() && unit < key[part].size()) return KeyOrder{-1, false};
            if (c == ']') return KeyOrder{part + 1 < key.size() ? -1 : 0, false};
            ++part;
            unit = 0;
            partStarts = true;
            ++at;
            continue;
        }
        if (c < 0x20 || c >= 0x80) return std::nullopt;
        if (part >= key.size()) return KeyOrder{1, true};
        partStarts = false;
        const auto folded = static_cast<char16_t>(LowerAscii(c));
        if (unit >= key[part].size()) return KeyOrder{1, false};
        if (folded != key[part][unit]) return KeyOrder{folded < key[part][unit] ? -1 : 1, false};
        ++unit;
    }
    return std::nullopt;
}

// The FoldedKey of the key line that starts at `lineStart`, or nullopt when it names none.
std::optional<std::string> FoldedKeyOfLine(const std::string& text, std::size_t lineStart) {
    const std::optional<std::vector<std::u16string>> parts = KeyPartsOfLine(text, lineStart);
    if (!parts) return std::nullopt;
    return FoldedKey(*parts);
}

// `parts` each folded to lower case, as EqualIgnoringCase compares them.
std::vector<std::u16string> FoldedParts(std::vector<std::u16string> parts) {
    for (std::u16string& part : parts) {
        for (char16_t& unit : part) unit = static_cast<char16_t>(FoldCase(unit));
    }
    return parts;
}

// The folded parts of the UTF-8 key path `keyPath`; nullopt when it is not UTF-8.
std::optional<std::vector<std::u16string>> FoldedPartsOfPath(const std::string& keyPath) {
    try {
        return FoldedParts(KeyParts(Utf16FromUtf8(keyPath)));
    } catch (const std::range_error&) {
        return std::nullopt;
    }
}

// The name of the value that the line at `pos` ("@" or a quoted name) defines, with `pos`
// moved past the "=" that follows it. Returns nullopt when the line defines no value.
std::optional<std::u16string> ParseValueName(const std::string& line, std::size_t& pos) {
    std::u16string name;
    if (line[pos] == '@') {
        ++pos;
    } else {
        ++pos;
        auto quoted = ParseEscapedString(line, pos, '"');
        if (!quoted) return std::nullopt;
        name = *quoted;
    }
    SkipSpaces(line, pos);
    if (pos >= line.size() || line[pos] != '=') return std::nullopt;
    ++pos;
    SkipSpaces(line, pos);
    return name;
}

// Calls `visit(line, pos, lines, lineStart)` for each value line in `span` of `text` whose
// name is `wanted` without regard to case (every value when `wanted` is null), `pos` just
// past its "=", `lines` just past the line. The lines that start at `continuations` (sorted)
// continue hex data and define nothing.
template <typename Visit>
void ForEachValueLine(const std::string& text, const KeySpan& span, const std::u16string* wanted,
                      const std::vector<std::size_t>& continuations, Visit visit) {
    LineReader lines(text, span.begin, span.end);
    for (;;) {
        const std::size_t lineStart = lines.Position();
        const std::optional<std::string> line = lines.Next();
        if (!line) return;
        if (std::binary_search(continuations.begin(), continuations.end(), lineStart)) continue;
        std::size_t pos = 0;
        SkipSpaces(*line, pos);
        if (pos >= line->size() || ((*line)[pos] != '@' && (*line)[pos] != '"')) continue;
        const std::optional<std::u16string> name = ParseValueName(*line, pos);
        if (!name || (wanted && !EqualIgnoringCase(*name, *wanted))) continue;
        visit(*line, pos, lines, lineStart);
    }
}

// The escape that Wine's server writes for the control character `unit`, after its
// backslash, when it has a letter of its own; 0 otherwise.
char ControlEscape(char16_t unit) {
    switch (unit) {
        case u'\a': return 'a';
        case u'\b': return 'b';
        case u'\t': return 't';
        case u'\n': return 'n';
        case u'\v': return 'v';
        case u'\f': return 'f';
        case u'\r': return 'r';
        case 0x1b: return 'e';
        default: return 0;
    }
}

bool IsAsciiHexDigit(char16_t unit) { return unit < 0x80 && IsHexDigit(static_cast<char>(unit)); }

bool IsAsciiOctalDigit(char16_t unit) { return unit >= u'0' && unit <= u'7'; }

// `number` in the base `base` (8 or 16) with at least `width` digits.
std::string Digits(unsigned number, unsigned base, int width) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[number % base]);
        number /= base;
    } while (number > 0);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Whether the hex data from `pos` of `line` goes on over the next line, as Wine's loader reads
// it: bytes, then a backslash, whatever follows it.
bool HexGoesOn(const std::string& line, std::size_t pos) {
    SkipSpaces(line, pos);
    while (pos < line.size() && IsHexDigit(line[pos])) {
        char* end = nullptr;
        if (std::strtoul(line.c_str() + pos, &end, 16) > 0xff) return false;
        pos = static_cast<std::size_t>(end - line.c_str());
        SkipSpaces(line, pos);
        if (pos < line.size() && line[pos] == ',') ++pos;
        SkipSpaces(line, pos);
    }
    return pos < line.size() && line[pos] == '\\';
}

// Whether the value line from `first` to `lineEnd` of `text` has hex data that goes on over
// the next line (HexGoesOn).
bool DataGoesOn(const std::string& text, std::size_t first, std::size_t lineEnd) {
    const std::string line = text.substr(first, lineEnd - first);
    if (line.find("hex") == std::string::npos) return false;
    std::size_t pos = 0;
    if (!ParseValueName(line, pos)) return false;
    if (line.compare(pos, 4, "hex:") == 0) return HexGoesOn(line, pos + 4);
    if (line.compare(pos, 4, "hex(") != 0) return false;
    const std::size_t close = line.find("):", pos);
    return close != std::string::npos && HexGoesOn(line, close + 2);
}
}  // namespace

std::string EscapedString(const std::u16string& text, const char* quotes) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool nextIs = i + 1 < text.size();
        if (unit > 0x7f) {
            const bool hexFollows = nextIs && IsAsciiHexDigit(text[i + 1]);
            out += "\\x" + Digits(unit, 16, hexFollows ? 4 : 1);
        } else if (unit < 0x20) {
            if (const char letter = ControlEscape(unit)) {
                out += {'\\', letter};
            } else {
                const bool octalFollows = nextIs && IsAsciiOctalDigit(text[i + 1]);
                out += "\\" + Digits(unit, 8, octalFollows ? 3 : 1);
            }
        } else {
            const char c = static_cast<char>(unit);
            if (c == '\\' || c == quotes[0] || c == quotes[1]) out.push_back('\\');
            out.push_back(c);
        }
    }
    return out;
}

std::string EscapedKeyPath(const std::string& keyPath) {
    std::string out;
    for (const std::u16string& part : KeyParts(Utf16FromUtf8(keyPath))) {
        if (!out.empty()) out += "\\\\";
        out += EscapedString(part, "[]");
    }
    return out;
}

std::optional<std::u16string> ParseEscapedString(const std::string& text, std::size_t& pos,
                                                 char endChar) {
    std::u16string out;
    std::size_t at = pos;
    while (at < text.size() && text[at] != '\0' && text[at] != endChar) {
        if (text[at] == '\\') {
            ++at;
            if (at >= text.size() || text[at] == '\0') return std::nullopt;
            if (AppendEscape(text, at, out)) continue;
        }
        // Wine passes over a malformed UTF-8 sequence.
        if (const std::optional<char32_t> code = DecodeUtf8Sequence(text, at))
            AppendUtf16(out, *code);
    }
    if (at >= text.size() || text[at] != endChar) return std::nullopt;
    pos = at + 1;
    return out;
}

std::optional<RegistryValue> FindRegistryValue(const std::string& fileText,
                                               const std::string& keyPath,
                                               const std::string& valueName) {
    return RegistryIndex(fileText).Find(keyPath, valueName);
}

RegistryIndex::RegistryIndex(std::string fileText) : m_text(std::move(fileText)) {
    LineReader lines(m_text, 0, m_text.size());
    const auto header = lines.Next();
    if (!header || *header != RegistryHeader) return;
    m_isRegistryFile = true;
    // Room for a key in every 160 bytes, about what Wine's files hold: growing the index of a
    // file of many megabytes step by step copies it over and over.
    m_sections.reserve(m_text.size() / 160);
    bool keyOpen = false;
    // Whether Wine reads the line as the continuation of hex data on the line before it,
    // whatever it holds: a key line, a value line or a blank line.
    bool continued = false;
    for (std::size_t lineStart = lines.Position(); lineStart < m_text.size();) {
        const std::size_t lineEnd = lines.LineEnd(lineStart);
        const std::size_t next = lineEnd + 1;
        const bool hasBackslash = std::memchr(m_text.data() + lineStart, '\\', lineEnd - lineStart);
        if (continued) {
            m_continuations.push_back(lineStart);
            continued = hasBackslash && HexGoesOn(m_text.substr(lineStart, lineEnd - lineStart), 0);
            lineStart = next;
            continue;
        }
        std::size_t first = lineStart;
        while (first < lineEnd && IsSpace(m_text[first])) ++first;
        if (first < lineEnd && m_text[first] == '[') {
            if (keyOpen) m_sections.back().end = lineStart;
            keyOpen = AddSection(lineStart, first, lineEnd);
        } else if (keyOpen && hasBackslash && first < lineEnd &&
                   (m_text[first] == '"' || m_text[first] == '@')) {
            // Wine parses no value outside a key, nor the lines after it.
            continued = DataGoesOn(m_text, first, lineEnd);
        }
        lineStart = next;
    }
    m_endContinues = continued;
}

bool RegistryIndex::AddSection(std::size_t lineStart, std::size_t bracket, std::size_t lineEnd) {
    std::optional<std::uint64_t> hash = PlainNameHash(m_text, bracket + 1, lineEnd);
    if (!hash) {
        const std::optional<std::string> folded = FoldedKeyOfLine(m_text, lineStart);
        // Wine loads the values after a key line it cannot read into no key.
        if (!folded) return false;
        hash = NameHash(*folded);
    }
    m_sections.push_back({*hash, lineStart, lineEnd + 1, m_text.size()});
    return true;
}

bool RegistryIndex::IsContinuation(std::size_t lineStart) const {
    if (lineStart >= m_text.size()) return m_endContinues;
    return std::binary_search(m_continuations.begin(), m_continuations.end(), lineStart);
}

std::size_t RegistryIndex::LastKeyLine() const {
    return m_sections.empty() ? m_text.size() : m_sections.back().keyLine;
}

std::optional<RegistryValue> RegistryIndex::Find(const std::string& keyPath,
                                                 const std::string& valueName) const {
    std::u16string wanted;
    try {
        wanted = Utf16FromUtf8(valueName);
    } catch (const std::range_error&) {
        return std::nullopt;
    }
    std::optional<RegistryValue> found;
    for (const KeySpan& span : SpansOf(keyPath)) {
        ForEachValueLine(
            m_text, span, &wanted, m_continuations,
            [&](const std::string& line, std::size_t pos, LineReader& lines, std::size_t) {
                found = ParseValueData(line, pos, lines).value_or(RegistryValue{});
            });
    }
    return found;
}

std::vector<KeySpan> RegistryIndex::SpansOf(const std::string& keyPath) const {
    std::string key;
    try {
        key = FoldedKey(KeyParts(Utf16FromUtf8(keyPath)));
    } catch (const std::range_error&) {
        return {};
    }
    const std::uint64_t hash = NameHash(key);
    std::vector<KeySpan> spans;
    for (const Section& section : m_sections) {
        if (section.nameHash != hash || FoldedKeyOfLine(m_text, section.keyLine) != key) continue;
        spans.push_back({section.keyLine, std::min(section.begin, m_text.size()), section.end});
    }
    return spans;
}

std::vector<LineRange> RegistryIndex::ValueLines(
    const KeySpan& span, const std::optional<std::string>& valueName) const {
    std::u16string wanted;
    if (valueName) {
        try {
            wanted = Utf16FromUtf8(*valueName);
        } catch (const std::range_error&) {
            return {};
        }
    }
    std::vector<LineRange> ranges;
    ForEachValueLine(
        m_text, span, valueName ? &wanted : nullptr, m_continuations,
        [&](const std::string& line, std::size_t pos, LineReader& lines, std::size_t lineStart) {
            // Its data may go on over the next lines.
            ParseValueData(line, pos, lines);
            ranges.push_back({lineStart, std::min(lines.Position(), span.end)});
            lines.MoveTo(ranges.back().end);
        });
    return ranges;
}

std::optional<KeyOrder> RegistryIndex::OrderAt(std::size_t keyLine,
                                               const std::vector<std::u16string>& key) const {
    const std::size_t open = m_text.find('[', keyLine);
    const std::size_t lineEnd = std::min(m_text.find('\n', keyLine), m_text.size());
    if (open < lineEnd) {
        if (std::optional<KeyOrder> plain = PlainKeyOrder(m_text, open + 1, lineEnd, key))
            return plain;
    }
    std::optional<std::vector<std::u16string>> parts = KeyPartsOfLine(m_text, keyLine);
    if (!parts) return std::nullopt;
    return OrderOf(FoldedParts(std::move(*parts)), key);
}

bool RegistryIndex::HasSubkeys(const std::string& keyPath) const {
    const std::optional<std::vector<std::u16string>> key = FoldedPartsOfPath(keyPath);
    if (!key) return false;
    return std::any_of(m_sections.begin(), m_sections.end(), [&](const Section& section) {
        const std::optional<KeyOrder> order = OrderAt(section.keyLine, *key);
        return order && order->below;
    });
}

std::size_t RegistryIndex::PlaceOfNewKey(const std::string& keyPath) const {
    const std::optional<std::vector<std::u16string>> key = FoldedPartsOfPath(keyPath);
    if (!key) return m_text.size();
    for (const Section& section : m_sections) {
        const std::optional<KeyOrder> order = OrderAt(section.keyLine, *key);
        if (order && order->compare > 0) return section.keyLine;
    }
    return m_text.size();
}

std::string MachineKeyIn32BitView(const std::string& keyPath) {
    const std::size_t firstEnd = std::min(keyPath.find('\\'), keyPath.size());
    const std::string first = keyPath.substr(0, firstEnd);
    const std::string below = keyPath.substr(std::min(firstEnd + 1, keyPath.size()));
    const std::string redirected = "Wow6432Node";
    if (!SameNameIgnoringCase(first, "SOFTWARE") ||
        SameNameIgnoringCase(below.substr(0, below.find('\\')), redirected))
        return keyPath;
    return first + "\\" + redirected + (below.empty() ? "" : "\\" + below);
}

}  // namespace wine
