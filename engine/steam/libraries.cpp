#include "steam/libraries.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <system_error>

#include "steam/key_values.h"
#include "text/ascii_case.h"
#include "text/path_text.h"
#include "text/whole_file.h"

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

bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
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
            key.reset();
            continue;
        }
        if (!key) {
            key = token->text;
            continue;
        }
        // "path" in the current format; in the older one the libraries are the numbered
        // entries of the outermost block.
        const bool isLibrary =
            EqualIgnoringAsciiCase(*key, "path") || (depth == 1 && IsNumber(*key));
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
        if (fs::is_directory(prefix, error)) return prefix;
    }
    return std::nullopt;
}

std::optional<fs::path> SteamAppsOfProtonPrefix(const fs::path& prefix) {
    fs::path folder = prefix.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const fs::path compatData = folder.parent_path().parent_path();
    if (folder.filename() != "pfx" || compatData.filename() != "compatdata") return std::nullopt;
    return compatData.parent_path();
}

std::vector<fs::path> RootsHoldingLibrary(const fs::path& home, const fs::path& library) {
    const fs::path wanted = RealPath(library);
    std::vector<fs::path> roots;
    std::vector<fs::path> seen;  // ~/.steam/steam is most often a link to another root
    for (const char* root : SteamRoots) {
        const fs::path real = RealPath(home / root);
        if (std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        std::vector<fs::path> libraries = ListedLibraries(home / root);
        libraries.push_back(home / root);
        for (const fs::path& listed : libraries) {
            if (RealPath(listed) != wanted) continue;
            roots.push_back(home / root);
            break;
        }
    }
    return roots;
}

}  // namespace steam
