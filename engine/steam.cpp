/*
 * Finds Steam's installations, libraries and Proton prefixes below a home folder, and reads an
 * app's launch options from Steam's settings text. ParseLibraryFolders and ParseLaunchOptions both
 * pull tokens from a TokenReader and pair them themselves: a text with no key pending becomes the
 * key, the next text is its value, and a brace clears the key. LibrariesUnderHome joins each root
 * with its listed libraries, and FindProtonPrefix takes the first match, so the order of
 * SteamRoots decides which prefix wins.
 */
#include "steam.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "path_text.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace steam {
namespace {

// The Steam installations of a user, relative to the home folder: the native ones in the
// order Steam's own launcher scripts prefer them, then the Flatpak package's and Ubuntu's
// snap's, each in its own sandbox folder.
const char* const SteamRoots[] = {
    ".steam/steam",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    "snap/steam/common/.local/share/Steam",
};

// A libraryfolders.vdf lists a few libraries in a few kilobytes; a larger file is no list.
constexpr std::uintmax_t MaxLibraryListBytes = 1 << 20;

// One token of Valve's KeyValues text: a string (quoted or bare) or a brace.
struct Token {
    enum Kind { Text, Open, Close } kind = Text;
    // Empty for a brace, but a quoted string may be empty too, so `kind` has to tell them apart.
    std::string text;
};

// Reads the KeyValues tokens of a text one by one; comments ("// ...") and conditions
// ("[$LINUX]") are skipped.
class TokenReader {
public:
    explicit TokenReader(const std::string& text) : m_text(text) {}

    // The next token, or nullopt at the end of the text or at a string without its closing
    // quote.
    std::optional<Token> Next() {
        // Comments and conditions may follow one another with blanks between, so the skipping
        // starts over until neither is found.
        for (;;) {
            SkipSpaces();
            if (m_pos >= m_text.size()) return std::nullopt;
            if (m_text.compare(m_pos, 2, "//") == 0) {
                SkipPast('\n');
            } else if (m_text[m_pos] == '[') {
                SkipPast(']');
            } else {
                break;
            }
        }
        const char c = m_text[m_pos];
        if (c == '{' || c == '}') {
            ++m_pos;
            return Token{c == '{' ? Token::Open : Token::Close, {}};
        }
        if (c == '"') return Quoted();
        return Bare();
    }

private:
    void SkipSpaces() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    void SkipPast(char end) {
        const std::size_t found = m_text.find(end, m_pos);
        // Without `end` the rest of the text is skipped: a comment on the last line, or a
        // condition left open, ends the reading.
        m_pos = found == std::string::npos ? m_text.size() : found + 1;
    }

    std::optional<Token> Quoted() {
        std::string text;
        // m_pos stands on the opening quote, so the loop steps over it first.
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                return Token{Token::Text, text};
            }
            // A backslash makes the next character part of the text, so an escaped quote does not
            // end the string, and D:\\Games in the file reads as D:\Games.
            if (c == '\\' && m_pos + 1 < m_text.size()) {
                c = m_text[++m_pos];
                if (c == 'n') c = '\n';
                if (c == 't') c = '\t';
            }
            text.push_back(c);
        }
        return std::nullopt;
    }

    // Next comes here only at a character that is no blank, quote or brace, so at least one
    // character is taken and the reading moves on.
    std::optional<Token> Bare() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !std::isspace(static_cast<unsigned char>(m_text[m_pos])) &&
               m_text[m_pos] != '"' && m_text[m_pos] != '{' && m_text[m_pos] != '}')
            ++m_pos;
        return Token{Token::Text, m_text.substr(start, m_pos - start)};
    }

    // A reference, not a copy: the text must outlive the reader.
    const std::string& m_text;
    std::size_t m_pos = 0;
};

bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        // isdigit is undefined for negative values, which a plain char beyond ASCII may have;
        // hence the cast.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

bool IsPathKey(const std::string& key) {
    if (key.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(key[i])) != "path"[i]) return false;
    }
    return true;
}

}  // namespace

const char* const MachineKey = "SOFTWARE\\WOW6432Node\\Valve\\Steam";
const char* const MachineFolderValue = "InstallPath";
const char* const UserKey = "Software\\Valve\\Steam";
const char* const UserFolderValue = "SteamPath";

std::string UninstallKey(const std::string& appId) {
    return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App " + appId;
}

std::vector<fs::path> ParseLibraryFolders(const std::string& vdfText) {
    std::vector<fs::path> libraries;
    TokenReader tokens(vdfText);
    std::optional<std::string> key;
    int depth = 0;
    while (auto token = tokens.Next()) {
        if (token->kind != Token::Text) {
            depth += token->kind == Token::Open ? 1 : -1;
            // A block's name was pending as a key; dropping it at the brace keeps it from pairing
            // with the first text inside the block.
            key.reset();
            continue;
        }
        if (!key) {
            key = token->text;
            continue;
        }
        // "path" in the current format; in the older one the libraries are the numbered
        // entries of the outermost block.
        const bool isLibrary = IsPathKey(*key) || (depth == 1 && IsNumber(*key));
        // The depth keeps other numbered entries out: in the current format the app ids of a
        // library's "apps" block lie at depth 3, so their values are not taken for folders.
        if (isLibrary && !token->text.empty()) {
            try {
                libraries.push_back(TextPath(token->text));
            } catch (const std::exception&) {
                // A path that is not UTF-8 cannot be handed on as text; skip it.
            }
        }
        key.reset();
    }
    return libraries;
}

std::vector<fs::path> ListedLibraries(const fs::path& steamRoot) {
    return ParseLibraryFolders(
        ReadWholeFile(steamRoot / "steamapps" / "libraryfolders.vdf", MaxLibraryListBytes)
            .value_or(std::string()));
}

std::vector<fs::path> RootsUnderHome(const fs::path& home) {
    std::vector<fs::path> roots;
    for (const char* root : SteamRoots) roots.push_back(home / root);
    return roots;
}

// Duplicates stay in: a root that its own list also names appears twice, which does no harm to a
// search for the first match.
std::vector<fs::path> LibrariesUnderHome(const fs::path& home) {
    std::vector<fs::path> libraries;
    for (const fs::path& root : RootsUnderHome(home)) {
        libraries.push_back(root);
        const std::vector<fs::path> listed = ListedLibraries(root);
        libraries.insert(libraries.end(), listed.begin(), listed.end());
    }
    return libraries;
}

fs::path AppFolder(const fs::path& library, const fs::path& appFolder) {
    return library / "steamapps" / "common" / appFolder;
}

// Undoes the layout of AppFolder by names alone, without asking the disk: /lib/steamapps/common
// gives /lib. A trailing slash leaves an empty file name and so gives nullopt.
std::optional<fs::path> LibraryOfAppsFolder(const fs::path& folder) {
    const fs::path steamApps = folder.parent_path();
    if (folder.filename() != "common" || steamApps.filename() != "steamapps") return std::nullopt;
    return steamApps.parent_path();
}

fs::path ProtonPrefix(const fs::path& library, const std::string& appId) {
    return library / "steamapps" / "compatdata" / appId / "pfx";
}

std::optional<fs::path> FindProtonPrefix(const fs::path& home, const std::string& appId) {
    for (const fs::path& library : LibrariesUnderHome(home)) {
        fs::path prefix = ProtonPrefix(library, appId);
        std::error_code error;
        // The error_code form answers false instead of throwing, so a folder that cannot be asked
        // does not stop the search.
        if (fs::is_directory(prefix, error)) return prefix;
    }
    return std::nullopt;
}

std::optional<fs::path> SteamAppsOfProtonPrefix(const fs::path& prefix) {
    fs::path folder = prefix.lexically_normal();
    // Normalising keeps a trailing slash, which reads as an empty file name; "pfx/" becomes "pfx"
    // here.
    if (!folder.has_filename()) folder = folder.parent_path();
    // Two steps up: past the app id's folder, whose name is not checked, to compatdata.
    const fs::path compatData = folder.parent_path().parent_path();
    if (folder.filename() != "pfx" || compatData.filename() != "compatdata") return std::nullopt;
    return compatData.parent_path();
}

}  // namespace steam

namespace steam {
namespace {

// Walks both strings together without regard to case; the test after the loop rejects a mere
// beginning, so "app" does not match "apps".
bool SameKey(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

// Whether the open blocks `blocks` are the path to an app's settings in localconfig.vdf.
bool IsAppBlock(const std::vector<std::string>& blocks, const std::string& appId) {
    static const char* const Path[] = {"UserLocalConfigStore", "Software", "Valve", "Steam",
                                       "apps"};
    // The size is tested first so that blocks[5] exists; exactly six also rules out blocks nested
    // inside the app's own.
    if (blocks.size() != 6 || blocks[5] != appId) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (!SameKey(blocks[i], Path[i])) return false;
    }
    return true;
}

// Gives two ways to the same folder one spelling: links are resolved as far as the path exists.
// When that fails, the path is only normalised as text.
fs::path RealFolder(const fs::path& folder) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(folder, error);
    return error ? folder.lexically_normal() : real;
}

}  // namespace

std::optional<std::string> ParseLaunchOptions(const std::string& vdfText,
                                              const std::string& appId) {
    TokenReader tokens(vdfText);
    std::vector<std::string> blocks;
    std::optional<std::string> key;
    std::optional<std::string> options;
    while (auto token = tokens.Next()) {
        if (token->kind == Token::Open) {
            // A block without a name is pushed as "", so that each closing brace still pops the
            // block it belongs to.
            blocks.push_back(key.value_or(std::string()));
            key.reset();
        } else if (token->kind == Token::Close) {
            // A closing brace with no open block ends the reading; options found before it are
            // kept.
            if (blocks.empty()) break;
            blocks.pop_back();
            key.reset();
        } else if (!key) {
            key = token->text;
        } else {
            // A later matching entry replaces an earlier one. An entry set to "" gives an empty
            // string, while nullopt means that none was found.
            if (SameKey(*key, "LaunchOptions") && IsAppBlock(blocks, appId)) options = token->text;
            key.reset();
        }
    }
    return options;
}

std::vector<fs::path> AccountConfigFiles(const fs::path& steamRoot) {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(steamRoot / "userdata", error), end; !error && it != end;
         it.increment(error)) {
        fs::path file = it->path() / "config" / "localconfig.vdf";
        // A code of its own: the loop stops on `error`, and one account without a readable file
        // must not end it.
        std::error_code statError;
        if (fs::is_regular_file(file, statError)) files.push_back(std::move(file));
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> RootsHoldingLibrary(const fs::path& home, const fs::path& library) {
    const fs::path wanted = RealFolder(library);
    std::vector<fs::path> roots;
    std::vector<fs::path> seen;  // ~/.steam/steam is most often a link to another root
    for (const char* root : SteamRoots) {
        const fs::path real = RealFolder(home / root);
        // Two roots that resolve to the same folder count once, under the spelling that comes
        // first in SteamRoots.
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        std::vector<fs::path> libraries = ListedLibraries(home / root);
        // The root is a library itself, even when its list is missing or does not name it.
        libraries.push_back(home / root);
        for (const fs::path& listed : libraries) {
            if (RealFolder(listed) != wanted) continue;
            // The root is returned as spelled under home; the resolved form serves only for
            // comparing.
            roots.push_back(home / root);
            break;
        }
    }
    return roots;
}

}  // namespace steam
