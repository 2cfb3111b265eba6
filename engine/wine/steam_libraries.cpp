#include "wine/steam_libraries.h"

#include <vector>

#include "steam_library_folders.h"
#include "whole_file.h"
#include "wine/posix_system.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The Steam installations of a user, relative to the home folder, in the order Steam's own
// launcher scripts prefer them; the last is the Flatpak package's.
const char* const SteamRoots[] = {
    ".steam/steam",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
};

// The libraries of one Steam installation: its own folder, then those it lists.
std::vector<fs::path> LibrariesOf(const fs::path& steamRoot) {
    std::vector<fs::path> libraries{steamRoot};
    const std::vector<fs::path> listed = ParseLibraryFolders(
        ReadWholeFile(steamRoot / "steamapps" / "libraryfolders.vdf").value_or(std::string()));
    libraries.insert(libraries.end(), listed.begin(), listed.end());
    return libraries;
}

}  // namespace

std::vector<fs::path> SteamLibraries(const fs::path& home) {
    std::vector<fs::path> libraries;
    for (const char* root : SteamRoots) {
        const std::vector<fs::path> ofRoot = LibrariesOf(home / root);
        libraries.insert(libraries.end(), ofRoot.begin(), ofRoot.end());
    }
    return libraries;
}

std::optional<fs::path> FindProtonPrefix(const fs::path& home, const std::string& appId) {
    for (const fs::path& library : SteamLibraries(home)) {
        const fs::path prefix = library / "steamapps" / "compatdata" / appId / "pfx";
        if (IsDirectory(prefix)) return prefix;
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

}  // namespace wine
