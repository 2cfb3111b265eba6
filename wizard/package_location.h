// Where the mod's package is: the folder that holds d3d11.dll, KWOB and KWOB Mod. The install
// procedure takes the package from the working directory, so the program makes the folder
// found here its working directory before it installs.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The first of "d3d11.dll" (a file), "KWOB" and "KWOB Mod" (folders) that `folder` lacks, or
// nullopt when it holds all three. An entry that cannot be looked at counts as missing.
// Throws std::bad_alloc only.
std::optional<std::string> MissingPackagePart(const std::filesystem::path& folder);

// A folder that was looked at and the first part of the package that it lacks.
struct IncompleteFolder {
    std::filesystem::path folder;
    std::string missingPart;
};

// What a search found: the package's folder, or else every folder looked at, in order.
struct PackageSearch {
    std::optional<std::filesystem::path> folder;
    std::vector<IncompleteFolder> incomplete;
};

// Looks for the package. A folder named on the command line (`given`) is the only one looked
// at. Otherwise the working folder comes first and decides whenever it holds the package;
// then the program's own folder, when known and not the working folder. Throws
// std::bad_alloc only.
PackageSearch FindPackage(const std::optional<std::filesystem::path>& given,
                          const std::filesystem::path& workingFolder,
                          const std::optional<std::filesystem::path>& programFolder);

// FindPackage with the process's working directory (empty when it cannot be read) and the
// program's own folder. Throws std::bad_alloc only.
PackageSearch FindPackageOfProgram(const std::optional<std::filesystem::path>& given);

// Why `search` found nothing, for standard error: each folder looked at and the part it
// lacks, and how to name the package's folder (--package DIR). One line, ending in '\n'.
// Throws as PathText.
std::string PackageNotFoundText(const PackageSearch& search);

// Makes `folder` the working directory, unless it is that already. Each of `paths` that is
// relative is first made absolute against the old working directory, so that it keeps
// naming the same place. Throws std::filesystem::filesystem_error when the folder cannot
// be entered (then nothing has changed).
void EnterFolder(const std::filesystem::path& folder,
                 const std::vector<std::filesystem::path*>& paths);
