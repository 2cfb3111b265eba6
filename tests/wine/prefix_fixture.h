// Small Wine and Proton prefixes on real disk, for the tests of the platform's prefix
// answers.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "scoped_environment.h"

// The text of a system.reg as Wine writes it: its header lines, then `body`.
std::string SystemRegText(const std::string& body);

// A system.reg body with the key of the game and one "Install Dir" line whose data part
// (after "=") is `data`, as written in the file (escaped, with its type tag).
std::string InstallDirEntry(const std::string& data);

// A prefix-shaped folder: dosdevices with c: -> ../drive_c and z: -> /, an empty drive_c.
class PrefixFixture {
public:
    // Creates the prefix folder `root` and its parents. Throws filesystem_error.
    explicit PrefixFixture(std::filesystem::path root);

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path driveC() const { return m_root / "drive_c"; }

    // Writes system.reg with SystemRegText(body).
    void WriteSystemReg(const std::string& body) const;

    // Writes user.reg, the player's registry, with its header lines and then `body`.
    void WriteUserReg(const std::string& body) const;

    // Makes dosdevices/<letter>: a link to `target` (as given: relative or absolute).
    void LinkDrive(char letter, const std::filesystem::path& target) const;

    // Creates the folder `relative` under drive_c and returns its path.
    std::filesystem::path MakeFolder(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_root;
};

// The text that the UTF-16LE registry answer `bytes` holds up to its NUL, as UTF-8.
std::string TextOfUtf16Value(const std::string& bytes);
