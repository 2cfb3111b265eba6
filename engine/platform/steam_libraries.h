// Where Steam keeps The Sims 4 and its Proton prefix on Linux.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/steam_library_folders.h"

namespace platform {

// The game's Steam app id, which names its Proton prefix under steamapps/compatdata.
extern const char* const SimsSteamAppId;

// The Proton prefix of The Sims 4 (steamapps/compatdata/1222670/pfx) in the first Steam
// library that has one, looking at the Steam installations under `home` in the order
// ~/.steam/steam, ~/.local/share/Steam, then Flatpak's Steam; each installation's own
// folder first, then the libraries its libraryfolders.vdf lists. nullopt when there is
// none. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> FindGameProtonPrefix(const std::filesystem::path& home);

// The Steam libraries of the user at `home`, in FindGameProtonPrefix's order: each Steam
// installation's own folder, then the libraries its libraryfolders.vdf lists. Never throws
// beyond std::bad_alloc.
std::vector<std::filesystem::path> SteamLibraries(const std::filesystem::path& home);

// For a Proton prefix `prefix` (".../steamapps/compatdata/<app id>/pfx"): that steamapps
// folder. nullopt for any other folder. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> SteamAppsOfProtonPrefix(const std::filesystem::path& prefix);

// The folder that Steam installs The Sims 4 in, inside `steamApps`.
std::filesystem::path SteamGameFolder(const std::filesystem::path& steamApps);

}  // namespace platform
