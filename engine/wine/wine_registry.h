// Reading values from a registry file in Wine's text format, the system.reg and user.reg
// that a Wine or Proton prefix keeps its registry in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_system.h"

namespace wine {

// Registry value types, as Windows numbers them.
constexpr std::uint32_t RegNone = 0;
constexpr std::uint32_t RegSz = 1;
constexpr std::uint32_t RegExpandSz = 2;
constexpr std::uint32_t RegBinary = 3;
constexpr std::uint32_t RegDword = 4;
constexpr std::uint32_t RegMultiSz = 7;

// One value as the registry holds it: its type and its data bytes (for text types UTF-16LE
// with the terminating NUL, as Windows hands them out).
struct RegistryValue {
    std::uint32_t type = RegNone;
    std::string data;
};

// The value `valueName` of the key `keyPath` (UTF-8, parts separated by backslashes,
// relative to the file's root key) in `fileText`, the whole text of a Wine registry file.
// Key and value names match without regard to case; when the file names a value twice the
// last one counts. A value line that Wine cannot parse gives type RegNone and no data, as
// Wine loads it. Returns nullopt when the text is not a Wine registry file or has no such
// value. Throws only std::bad_alloc.
std::optional<RegistryValue> FindRegistryValue(const std::string& fileText,
                                               const std::string& keyPath,
                                               const std::string& valueName);

// The registry files of a prefix: HKEY_LOCAL_MACHINE's and HKEY_CURRENT_USER's.
constexpr const char* MachineRegistryFileName = "system.reg";
constexpr const char* UserRegistryFileName = "user.reg";

// The most bytes of a registry file that the prefix reads or rewrites: a prefix's system.reg
// is several megabytes; a larger file is taken for no registry.
constexpr std::uintmax_t MaxRegistryFileBytes = 64u << 20;

// Where one key's lines lie in a registry file's text, as byte offsets: its key line ("[...]")
// starts at `keyLine`; its own lines (timestamps, values, blank lines) run from `begin` up
// to `end`, the next key line or the end of the text.
struct KeySpan {
    std::size_t keyLine;
    std::size_t begin;
    std::size_t end;
};

// The byte range [begin, end) of one value's lines, their line ends included.
struct LineRange {
    std::size_t begin;
    std::size_t end;
};

// Where one key stands against another in Wine's order (parents before their subkeys,
// siblings by name without regard to case): before it (negative), the same key (0) or after
// it (positive); and whether it lies below it.
struct KeyOrder {
    int compare;
    bool below;
};

// A Wine registry file's keys, found in one pass over its text, so that each value read
// afterwards parses only the lines of its own key: a prefix's system.reg is several
// megabytes.
class RegistryIndex {
public:
    // Indexes `fileText`, the whole text of a Wine registry file, and keeps it. A text that
    // is not a Wine registry file gives an index without keys. Throws only std::bad_alloc.
    explicit RegistryIndex(std::string fileText);

    // FindRegistryValue's answer for the indexed text. Throws only std::bad_alloc.
    std::optional<RegistryValue> Find(const std::string& keyPath,
                                      const std::string& valueName) const;

    // Whether the text starts with Wine's registry header. Never throws.
    bool IsRegistryFile() const { return m_isRegistryFile; }

    const std::string& Text() const { return m_text; }

    // The spans of the key `keyPath`, in file order (a file may name a key more than once).
    // Throws only std::bad_alloc.
    std::vector<KeySpan> SpansOf(const std::string& keyPath) const;

    // The lines of each value in `span` whose name is `valueName` (without regard to case),
    // or of every value when `valueName` is nullopt, in file order, each with the lines that
    // continue its hex data. Throws only std::bad_alloc.
    std::vector<LineRange> ValueLines(const KeySpan& span,
                                      const std::optional<std::string>& valueName) const;

    // Whether the file holds a key below `keyPath`. Throws only std::bad_alloc.
    bool HasSubkeys(const std::string& keyPath) const;

    // Whether Wine reads the line that starts at `lineStart` (or would start there, at the
    // end of the text) as the continuation of hex data on the line before it: a value whose
    // hex data ends with a backslash goes on over the next line, whatever that line holds.
    // Such a line defines no key and no value. Never throws.
    bool IsContinuation(std::size_t lineStart) const;

    // Where the file's last key line starts; the end of the text when it has none. Never
    // throws.
    std::size_t LastKeyLine() const;

    // Where Wine's own save would put the key line of `keyPath`, which the file lacks: before
    // the first key that comes after it in Wine's order (parents before their subkeys,
    // siblings by name without regard to case), or the end of the text. Throws only
    // std::bad_alloc.
    std::size_t PlaceOfNewKey(const std::string& keyPath) const;

private:
    // One key's place in the file: the hash of its folded name, where its line starts, and
    // the span of its value lines.
    struct Section {
        std::uint64_t nameHash;
        std::size_t keyLine;
        std::size_t begin;
        std::size_t end;
    };

    // Where the key on the key line at `keyLine` stands against the folded parts `key`;
    // nullopt when the line names no key.
    std::optional<KeyOrder> OrderAt(std::size_t keyLine,
                                    const std::vector<std::u16string>& key) const;

    // Adds the key of the key line at `lineStart`, whose "[" is at `bracket`; false when the
    // line names no key.
    bool AddSection(std::size_t lineStart, std::size_t bracket, std::size_t lineEnd);

    std::string m_text;
    bool m_isRegistryFile = false;
    // In file order; a file may name a key more than once.
    std::vector<Section> m_sections;
    // The starts of the lines that continue hex data, in file order, and whether the last
    // line's goes on.
    std::vector<std::size_t> m_continuations;
    bool m_endContinues = false;
};

// A registry file's index with the stamp of the file version it was read from, so that a
// later change can tell whether the file is still the one indexed.
struct StampedIndex {
    std::shared_ptr<const RegistryIndex> index;
    platform::FileStamp stamp;
};

// The key of HKEY_LOCAL_MACHINE under which a 64-bit Windows keeps what 32-bit programs
// read and write as `keyPath`: a key under SOFTWARE lies below SOFTWARE\Wow6432Node, one
// already there stays; other keys are the same in both views. Never throws beyond
// std::bad_alloc.
std::string MachineKeyIn32BitView(const std::string& keyPath);

// `text` as a registry file writes it between `quotes` (the two characters that delimit it:
// "\"\"" for names and data, "[]" for a key's name), the way Wine's server writes it: the
// delimiters and backslashes behind a backslash, control characters as C escapes or octal,
// characters above U+007F as \x and hex digits (four when a hex digit follows). Never
// throws beyond std::bad_alloc.
std::string EscapedString(const std::u16string& text, const char* quotes);

// The key path `keyPath` (UTF-8, parts separated by backslashes) as a key line writes it
// between its brackets: each part escaped (EscapedString with "[]"), joined with an escaped
// backslash. Throws the conversion error of Utf16FromUtf8 for text that is not UTF-8;
// std::bad_alloc.
std::string EscapedKeyPath(const std::string& keyPath);

// Decodes one escaped string of a Wine registry file: the text from `pos` up to the first
// unescaped `endChar`, with the escapes \a \b \e \f \n \r \t \v, \x and one to four hex
// digits, \ and one to three octal digits, and \ before any other character standing for
// that character. Bytes outside ASCII are read as UTF-8; invalid ones are dropped. On
// success sets `pos` just past `endChar`. Returns nullopt when `endChar` never comes.
// Never throws beyond std::bad_alloc.
std::optional<std::u16string> ParseEscapedString(const std::string& text, std::size_t& pos,
                                                 char endChar);

}  // namespace wine
