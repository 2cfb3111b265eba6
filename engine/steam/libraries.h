// Steam as it lays out its libraries and Proton prefixes, on Windows and on Linux: its
// library list (steamapps/libraryfolders.vdf), the Steam installations under a Linux home,
// where an app's folder and its Proton prefix lie in a library, and its registry entries.
// It knows no game: the caller names the app (its id, its folder).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace steam {

// Steam's own folder in the registry: the 32-bit client's machine key (where 32-bit programs
// write) with its value, and the player's key with its value.
extern const char* const MachineKey;
extern const char* const MachineFolderValue;
extern const char* const UserKey;
extern const char* const UserFolderValue;

// The key of the app `appId`'s entry in the list of installed programs, which Steam's 32-bit
// client writes under HKEY_LOCAL_MACHINE. Throws std::bad_alloc only.
std::string UninstallKey(const std::string& appId);

// The library folders that the text of a Steam libraryfolders.vdf lists, in file order:
// the "path" entries of the current format and the numbered entries of the older one.
// Malformed text gives the entries read before the fault. Never throws beyond
// std::bad_alloc.
std::vector<std::filesystem::path> ParseLibraryFolders(const std::string& vdfText);

// The libraries that the Steam installation at `steamRoot` lists in its
// steamapps/libraryfolders.vdf, as ParseLibraryFolders gives them; none when it cannot be
// read. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> ListedLibraries(const std::filesystem::path& steamRoot);

// The folders where a Steam installation may lie under the Linux home `home`, in the order
// Steam's own launcher scripts prefer them (~/.steam/steam, ~/.local/share/Steam), then
// Flatpak's Steam, then the snap's (~/snap/steam/common/.local/share/Steam); whether or not
// they exist. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> RootsUnderHome(const std::filesystem::path& home);

// The libraries of the Steam installations under the Linux home `home`, in the order Steam's
// own launcher scripts prefer the installations (~/.steam/steam, ~/.local/share/Steam), then
// Flatpak's Steam, then the snap's (~/snap/steam/common/.local/share/Steam): each
// installation's own folder, then the libraries it lists. Never throws beyond
// std::bad_alloc.
std::vector<std::filesystem::path> LibrariesUnderHome(const std::filesystem::path& home);

// The folder of the app installed in `library` under the folder name `appFolder`:
// <library>/steamapps/common/<appFolder>. Throws std::bad_alloc only.
std::filesystem::path AppFolder(const std::filesystem::path& library,
                                const std::filesystem::path& appFolder);

// For a library's steamapps/common folder, where the apps are installed: that library;
// nullopt for any other folder. Throws std::bad_alloc only.
std::optional<std::filesystem::path> LibraryOfAppsFolder(const std::filesystem::path& folder);

// The Proton prefix of the app `appId` in `library`: <library>/steamapps/compatdata/<id>/pfx.
// Throws std::bad_alloc only.
std::filesystem::path ProtonPrefix(const std::filesystem::path& library, const std::string& appId);

// The first Proton prefix folder of the app `appId` in LibrariesUnderHome(`home`); nullopt
// when there is none. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> FindProtonPrefix(const std::filesystem::path& home,
                                                      const std::string& appId);

// For a Proton prefix `prefix` (".../steamapps/compatdata/<app id>/pfx"): that steamapps
// folder. nullopt for any other folder. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> SteamAppsOfProtonPrefix(const std::filesystem::path& prefix);

// The Steam installations under the Linux home `home` that hold `library`: whose own folder
// it is or whose libraryfolders.vdf lists it (compared by real paths), in the order of
// LibrariesUnderHome. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> RootsHoldingLibrary(const std::filesystem::path& home,
                                                       const std::filesystem::path& library);

}  // namespace steam
