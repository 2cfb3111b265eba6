// Small Wine and Proton prefixes on real disk, for the tests of the platform's prefix
// answers: the one prefix builder (tests/prefix), and the registry answers read back.
#pragma once

#include <filesystem>
#include <string>

#include "prefix_builder.h"
#include "scoped_environment.h"

using PrefixFixture = PrefixBuilder;

// A user.reg body with the "Personal" value, the player's documents folder, under the
// Explorer key `keyName` ("Shell Folders" or "User Shell Folders"), whose data part (after
// "=") is `data`, as written in the file.
std::string DocumentsFolderEntry(const std::string& keyName, const std::string& data);

// `windowsPath` as a registry file writes it between quotes: each backslash doubled, and
// each "/" taken for a backslash.
std::string RegistryFilePath(const std::string& windowsPath);

// A prefix as a Proton build leaves it, and where the game and its documents lie.
struct ProtonMade {
    std::filesystem::path folder;  // as the launcher or the player names it
    std::filesystem::path root;    // the prefix itself
    std::filesystem::path game;    // the game's installation folder
    std::filesystem::path docs;    // the game's documents folder
};

// Where a Proton prefix's player keeps the documents: in the prefix (Proton's own
// "%USERPROFILE%\Documents"), on a drive d: of its own, or in a Linux folder through z:.
enum class ProtonDocuments { InPrefix, OnDriveD, InLinuxFolder };

// A prefix that a Proton build made in `folder` (relative to `home`): the prefix in its pfx
// folder when `inPfx`, else the folder itself; the user "steamuser" as Proton's Wine names it,
// with user.reg's documents folder as `documents` says; the game with its documents folder
// (Mods, Options.ini), in the prefix's Program Files, or, with `outside`, at that folder
// (relative to `home`), which "Install Dir" names through z:. Throws filesystem_error.
ProtonMade MakeProtonPrefix(const std::filesystem::path& home, const std::filesystem::path& folder,
                            bool inPfx, ProtonDocuments documents = ProtonDocuments::InPrefix,
                            const char* outside = nullptr);

// The text that the UTF-16LE registry answer `bytes` holds up to its NUL, as UTF-8.
std::string TextOfUtf16Value(const std::string& bytes);
