// Where Steam keeps a game's Proton prefix on Linux.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// The Proton prefix of the Steam app `appId` (steamapps/compatdata/<appId>/pfx) in the first
// Steam library that has one, looking at the Steam installations under `home` in the order
// ~/.steam/steam, ~/.local/share/Steam, then Flatpak's Steam; each installation's own
// folder first, then the libraries its libraryfolders.vdf lists. nullopt when there is
// none. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> FindProtonPrefix(const std::filesystem::path& home,
                                                      const std::string& appId);

// The Steam libraries of the user at `home`, in FindProtonPrefix's order: each Steam
// installation's own folder, then the libraries its libraryfolders.vdf lists. Never throws
// beyond std::bad_alloc.
std::vector<std::filesystem::path> SteamLibraries(const std::filesystem::path& home);

// For a Proton prefix `prefix` (".../steamapps/compatdata/<app id>/pfx"): that steamapps
// folder. nullopt for any other folder. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> SteamAppsOfProtonPrefix(const std::filesystem::path& prefix);

}  // namespace wine
