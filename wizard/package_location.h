// Where the mod's package is: the folder that holds d3d11.dll, KWOB and KWOB Mod. The install
// procedure takes the package from the working directory, so the program makes the folder
// found here its working directory before it installs.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Each of "d3d11.dll" (a file), "KWOB" and "KWOB Mod" (folders) that `folder` lacks, in that
// order; empty when it holds all three. An entry that cannot be looked at counts as missing.
// Throws std::bad_alloc only.
std::vector<std::string> MissingPackageParts(const std::filesystem::path& folder);

// `parts` as a list in prose: "d3d11.dll", "d3d11.dll and KWOB", "d3d11.dll, KWOB and KWOB
// Mod". Throws std::bad_alloc only.
std::string PartsInProse(const std::vector<std::string>& parts);

// A folder that was looked at and the parts of the package that it lacks.
struct IncompleteFolder {
    std::filesystem::path folder;
    std::vector<std::string> missingParts;
};

// What a search found: the package's folder, or else every folder looked at, in order, and
// whether the program runs from inside its zip (RunsFromInsideArchive), which explains why.
struct PackageSearch {
    std::optional<std::filesystem::path> folder;
    std::vector<IncompleteFolder> incomplete;
    bool fromInsideArchive = false;
};

// What to do when the program was started from inside its zip (UTF-8, one sentence).
extern const char* const ExtractTheZipAdvice;

// Whether `name` is the name of a folder that an archive tool makes in the temporary folder
// for a file opened from an archive: Explorer's "Temp<N>_<name of the zip>.zip", 7-Zip's
// "7zO<letters and digits>" and WinRAR's "Rar$EX<letters, digits and dots>". Never throws.
bool IsArchiveOpeningFolderName(std::string_view name);

// Whether `programFolder` lies in such a folder directly under `temporaryFolder`, at any depth
// below it (Explorer and WinRAR keep the archive's own folders). Names compare without regard
// to ASCII case, as Windows compares them; false when either folder is unknown or has a name
// with no UTF-8 form. Compares the names only; throws std::bad_alloc only.
bool RunsFromInsideArchive(const std::optional<std::filesystem::path>& programFolder,
                           const std::optional<std::filesystem::path>& temporaryFolder);

// Looks for the package. A folder named on the command line (`given`) is the only one looked
// at. Otherwise the working folder comes first and decides whenever it holds the package;
// then the program's own folder, when known and not the working folder. When no folder
// holds the package and none was given, also whether the program runs from inside its zip
// (RunsFromInsideArchive with `temporaryFolder`). Throws std::bad_alloc only.
PackageSearch FindPackage(const std::optional<std::filesystem::path>& given,
                          const std::filesystem::path& workingFolder,
                          const std::optional<std::filesystem::path>& programFolder,
                          const std::optional<std::filesystem::path>& temporaryFolder);

// FindPackage with the process's working directory (empty when it cannot be read), the
// program's own folder and the user's temporary folder. Throws std::bad_alloc only.
PackageSearch FindPackageOfProgram(const std::optional<std::filesystem::path>& given);

// Why `search` found nothing, for standard error: each folder looked at and the parts it
// lacks, and how to name the package's folder (--package DIR), on one line; then, when the
// program runs from inside its zip, ExtractTheZipAdvice on a line of its own. Each line ends
// in '\n'. Throws as PathText.
std::string PackageNotFoundText(const PackageSearch& search);

// Makes `folder` the working directory, unless it is that already. Each of `paths` that is
// relative is first made absolute against the old working directory, so that it keeps
// naming the same place. Throws std::filesystem::filesystem_error when the folder cannot
// be entered (then nothing has changed).
void EnterFolder(const std::filesystem::path& folder,
                 const std::vector<std::filesystem::path*>& paths);
