// Fake Wine prefixes on real disk, laid out as Wine lays them out: registry files, drives,
// the game, its documents folder and the system's libraries, and the launchers' files around
// them (launcher_files.h). The one builder of the tests, the demo (scripts/run, through
// kwob_make_prefix), the release tests and the benchmarks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "launcher_files.h"

// The first lines of a registry file as Wine writes it, for the keys relative to `scope`
// ("Machine" for system.reg), followed by an empty line.
std::string RegistryHeader(const std::string& scope);

// The line of the game's key as Wine writes it, and its time line.
std::string GameKeyLines();

// The text of a system.reg as Wine writes it: its header lines, then `body`.
std::string SystemRegText(const std::string& body);

// The text of a user.reg as Wine writes it: its header lines, then `body`.
std::string UserRegText(const std::string& body);

// A system.reg body with the key of the game and one "Install Dir" line whose data part
// (after "=") is `data`, as written in the file (escaped, with its type tag).
std::string InstallDirEntry(const std::string& data);

// Registry keys of COM classes, as Wine and the EA app fill a prefix's registry, of at least
// `bytes` bytes in all.
std::string RegistryFiller(std::size_t bytes);

// A prefix-shaped folder: dosdevices with c: -> ../drive_c and z: -> /, an empty drive_c.
class PrefixBuilder {
public:
    // Creates the prefix folder `root` and its parents. Throws filesystem_error.
    explicit PrefixBuilder(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path driveC() const { return m_root / "drive_c"; }

    // Writes system.reg with SystemRegText(body). Throws on failure, as all members do.
    void WriteSystemReg(const std::string& body) const;

    // Writes user.reg, the player's registry, with UserRegText(body).
    void WriteUserReg(const std::string& body) const;

    // Makes dosdevices/<letter>: a link to `target` (as given: relative or absolute).
    void LinkDrive(char letter, const std::filesystem::path& target) const;

    // Creates the folder `relative` under drive_c and returns its path.
    std::filesystem::path MakeFolder(const std::filesystem::path& relative) const;

    // The game's folder `relative` under drive_c with a stand-in for its executable
    // (Game/Bin/TS4_x64.exe); returns the folder. The registry is left alone.
    std::filesystem::path AddGame(const std::filesystem::path& relative) const;

    // The game's documents folder of the Windows user `user` with the game's Options.ini
    // (forcedx9 switched on, CR LF line ends) and a mod of another author in Mods; returns
    // the folder.
    std::filesystem::path AddDocuments(const std::string& user) const;

    // Copies `dll` into system32 under the name of every library that the mod needs.
    void AddSystemLibraries(const std::filesystem::path& dll) const;

    // Writes the bottle.yml with which Bottles keeps this prefix as the bottle `bottle`.
    void WriteBottleYml(const Bottle& bottle) const;

private:
    std::filesystem::path m_root;
};

// The folders of a player's prefix made by MakePlayersPrefix.
struct PlayersPrefix {
    std::filesystem::path root;
    std::filesystem::path installDir;
    std::filesystem::path docsDir;
};

// A prefix at `root` as a Linux player's game has it: the game registered in system.reg and
// installed in Program Files, the documents folder of `user`, and the libraries the mod
// needs in system32, each a copy of `dll`, and a user.reg as Wine leaves it. Throws on failure.
PlayersPrefix MakePlayersPrefix(const std::filesystem::path& root, const std::string& user,
                                const std::filesystem::path& dll);

// Steam's Proton prefix of the game, with an empty system.reg, in the Steam library `library`,
// which the libraryfolders.vdf of the Steam in the home folder `home` lists. Throws on failure.
PrefixBuilder ProtonPrefixInLibrary(const std::filesystem::path& home,
                                    const std::filesystem::path& library);
