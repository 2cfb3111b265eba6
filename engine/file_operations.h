// Every change the engine makes on disk, each logged before it happens. With the simulate
// bit set, each change is replaced by a notice line "Simulate: ..." and nothing is changed.
#pragma once

#include <filesystem>

#include "install_types.h"

class HtmlLog;

// Whether an entry of any kind (a dangling link too) is at `path`. Throws
// std::filesystem::filesystem_error when the query fails for another reason than a
// missing entry.
bool EntryExists(const std::filesystem::path& path);

// The backup path of `file`: its text with ".backup" appended. Throws as PathText.
std::filesystem::path BackupPathOf(const std::filesystem::path& file);

// Copies `file` to BackupPathOf(file), replacing an older backup. A missing file is
// logged as a warning and is not an error. Throws std::filesystem::filesystem_error.
void BackupFile(const std::filesystem::path& file, InstallFlags flags, HtmlLog& log);

// Copies a file or a whole tree to `destination`, creating missing parent folders and
// replacing files already there; a destination folder is merged into. Symbolic links are
// followed; a link cycle ends in InstallError. Throws std::filesystem::filesystem_error.
void CopyPath(const std::filesystem::path& source, const std::filesystem::path& destination,
              InstallFlags flags, HtmlLog& log);

// CopyPath(sourceBase / relative, destinationBase / relative). Throws as CopyPath.
void CopyRelative(const std::filesystem::path& sourceBase,
                  const std::filesystem::path& destinationBase,
                  const std::filesystem::path& relative, InstallFlags flags, HtmlLog& log);

// Deletes a file or a whole tree, depth first. A symbolic link or junction is removed
// itself and never followed. Throws InstallError when the entry to remove is not there
// (real mode), std::filesystem::filesystem_error for every other failure.
void DeletePath(const std::filesystem::path& target, InstallFlags flags, HtmlLog& log);
