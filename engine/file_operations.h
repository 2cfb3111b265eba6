// Every change the engine makes on disk, each logged before it happens. With the simulate
// bit set, each change is replaced by a notice line "Simulate: ..." and nothing is changed.
#pragma once

#include <filesystem>
#include <string>

#include "install_types.h"

class HtmlLog;

// Whether an entry of any kind (a dangling link too) is at `path`. Throws
// std::filesystem::filesystem_error when the query fails for another reason than a
// missing entry.
bool EntryExists(const std::filesystem::path& path);

// The backup path of `file`: its text with ".backup" appended. Throws as PathText.
std::filesystem::path BackupPathOf(const std::filesystem::path& file);

// Makes `destination` a regular file holding a copy of `source`'s bytes (links followed).
// The bytes go to a new temporary file beside `destination`; only when it is complete is the
// entry at `destination` removed (a link itself, never its target; a folder only when empty)
// and the temporary file renamed into its place. A failure part-way never leaves a partial
// file under the final name, keeps the older file, and removes the temporary file. Throws
// std::filesystem::filesystem_error naming both paths and the system's reason.
void CopyFileIntoPlace(const std::filesystem::path& source,
                       const std::filesystem::path& destination);

// As CopyFileIntoPlace, with `content` as the new file's bytes. Throws
// std::filesystem::filesystem_error naming `destination` and the system's reason.
void WriteFileIntoPlace(const std::filesystem::path& destination, const std::string& content);

// Copies `file` to BackupPathOf(file), replacing an older backup. A missing file is
// logged as a warning and is not an error. Throws std::filesystem::filesystem_error.
void BackupFile(const std::filesystem::path& file, InstallFlags flags, HtmlLog& log);

// Copies a file or a whole tree to `destination`, creating missing parent folders and
// replacing files already there; a destination folder is merged into. Links in the source
// are followed; a link cycle ends in InstallError. A destination entry that is a link (or a
// mount point) is replaced as an entry, never written through. Throws
// std::filesystem::filesystem_error.
void CopyPath(const std::filesystem::path& source, const std::filesystem::path& destination,
              InstallFlags flags, HtmlLog& log);

// CopyPath(sourceBase / relative, destinationBase / relative). Throws as CopyPath.
void CopyRelative(const std::filesystem::path& sourceBase,
                  const std::filesystem::path& destinationBase,
                  const std::filesystem::path& relative, InstallFlags flags, HtmlLog& log);

// Deletes a file or a whole tree, depth first. A symbolic link, junction or mount point is
// removed itself and never followed (removing a mount point fails). Throws InstallError
// when the entry to remove is not there (real mode), std::filesystem::filesystem_error for
// every other failure.
void DeletePath(const std::filesystem::path& target, InstallFlags flags, HtmlLog& log);
