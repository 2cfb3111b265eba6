#include "file_operations.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "html_log.h"
#include "platform/file_io.h"
#include "platform/platform.h"
#include "text/path_text.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SimulateRemove = "Simulate: std::filesystem::remove";
constexpr const char* SimulateCopyFile = "Simulate: std::filesystem::copy_file";
constexpr const char* SimulateCreateDirectories = "Simulate: std::filesystem::create_directories";

// Creates the destination's parent folder (real mode) and reports it.
void PrepareParentFolder(const fs::path& destination, InstallFlags flags, HtmlLog& log) {
    if (IsSimulated(flags)) {
        log.Notice(SimulateCreateDirectories);
        return;
    }
    const fs::path parent = destination.parent_path();
    if (!parent.empty() && fs::create_directories(parent)) {
        log.Info("Created directory " + QuotedPath(parent));
    }
}

// `destinationGone` is set inside a destination folder that this copy has replaced (or, in
// simulate mode, would have replaced): nothing of the old folder's is there any more.
void CopyFileEntry(const fs::path& source, const fs::path& destination, InstallFlags flags,
                   HtmlLog& log, bool destinationGone) {
    if (!destinationGone && EntryExists(destination)) {
        log.Warning("Replacing file " + QuotedPath(destination) + "...");
        if (IsSimulated(flags)) {
            log.Notice(SimulateRemove);
            log.Notice(SimulateCopyFile);
            return;
        }
    } else if (IsSimulated(flags)) {
        log.Notice(SimulateCopyFile);
        return;
    }
    CopyFileIntoPlace(source, destination);
}

// A destination folder that is a link (or a mount point) is replaced as an entry: the copy
// must never write into whatever the player linked there. Returns whether the destination is
// gone (or, simulated, would be) when the folder's entries are copied.
bool ReplaceLinkedFolder(const fs::path& destination, InstallFlags flags, HtmlLog& log,
                         bool destinationGone) {
    if (destinationGone ||
        platform::Current()->LinkStatus(destination) != platform::EntryKind::Link) {
        return destinationGone;
    }
    log.Warning("Replacing file " + QuotedPath(destination) + "...");
    if (IsSimulated(flags)) {
        log.Notice(SimulateRemove);
    } else {
        platform::Current()->RemoveEntry(destination);
    }
    return true;
}

// The folders being copied, from the top of the tree down to the current one, as canonical
// paths: links are followed while copying, so a link back into one of them is a cycle.
using CopyAncestry = std::vector<fs::path>;

void CopyTree(const fs::path& source, const fs::directory_entry* listed,
              const fs::path& destination, InstallFlags flags, HtmlLog& log, CopyAncestry& ancestry,
              bool destinationGone);

void CopyDirectoryEntries(const fs::path& source, const fs::path& destination, InstallFlags flags,
                          HtmlLog& log, CopyAncestry& ancestry, bool destinationGone) {
    fs::path canonical = fs::canonical(source);
    if (std::find(ancestry.begin(), ancestry.end(), canonical) != ancestry.end()) {
        throw InstallError("Unable to copy directory " + QuotedPath(source) +
                           ": it links back into a folder that is being copied");
    }
    destinationGone = ReplaceLinkedFolder(destination, flags, log, destinationGone);
    log.Info("Recursively copying directory " + QuotedPath(source) + "...");
    ancestry.push_back(std::move(canonical));
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        CopyTree(entry.path(), &entry, destination / entry.path().filename(), flags, log, ancestry,
                 destinationGone);
    }
    ancestry.pop_back();
}

// `listed` is the source's entry when it comes from a directory listing, else null. The
// listing already knows the type of every entry but a link, which saves a status query per
// file of a large tree.
void CopyTree(const fs::path& source, const fs::directory_entry* listed,
              const fs::path& destination, InstallFlags flags, HtmlLog& log, CopyAncestry& ancestry,
              bool destinationGone) {
    log.Info("Copying " + QuotedPath(source) + " to " + QuotedPath(destination));
    PrepareParentFolder(destination, flags, log);
    if (listed ? listed->is_directory() : fs::is_directory(source)) {
        CopyDirectoryEntries(source, destination, flags, log, ancestry, destinationGone);
    } else {
        CopyFileEntry(source, destination, flags, log, destinationGone);
    }
}

// Removes one entry in real mode, or reports the removal in simulate mode. `missing` is
// the error when the entry is gone by the time it is removed.
void RemoveOrSimulate(const fs::path& target, InstallFlags flags, HtmlLog& log,
                      const char* missing) {
    if (IsSimulated(flags)) {
        log.Notice(SimulateRemove);
        return;
    }
    if (!platform::Current()->RemoveEntry(target)) throw InstallError(missing);
}

constexpr int TemporaryNameAttempts = 100;

// A fresh name beside `destination`: its own name with a random suffix, so that a file left
// by an interrupted run never blocks the next one.
fs::path TemporaryPathBeside(const fs::path& destination) {
    static std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    fs::path name = destination.filename();
    name += TextPath(suffix);
    return destination.parent_path() / name;
}

platform::OsFile CreateTemporaryBeside(const fs::path& destination, fs::path& temporary,
                                       std::error_code& error) {
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = TemporaryPathBeside(destination);
        platform::OsFile file = platform::OsFile::CreateNew(temporary, error);
        if (error != std::errc::file_exists) return file;
    }
    return {};
}

// Removes the entry at `destination`, if any: a link itself, never its target; a folder only
// when it is empty. The old file goes only once its replacement is complete. A rename onto a
// free name also spares the disk a forced write: ext4 writes a file out at once when it is
// renamed over another one, which made replacing many small files a quarter slower.
void ClearDestination(const fs::path& destination, std::error_code& error) {
    try {
        platform::Current()->RemoveEntry(destination);
    } catch (const fs::filesystem_error& failure) {
        error = failure.code();
    }
}

// Writes a new file through `fill(file, error)` under a temporary name and renames it to
// `destination`; on any failure the temporary file is removed and `error` says why.
template <class Fill>
void PlaceNewFile(const fs::path& destination, Fill fill, std::error_code& error) {
    fs::path temporary;
    platform::OsFile file = CreateTemporaryBeside(destination, temporary, error);
    if (error) return;
    fill(file, error);
    std::error_code closing;
    file.Close(closing);
    if (!error) error = closing;
    if (!error) ClearDestination(destination, error);
    if (!error) platform::RenameReplacing(temporary, destination, error);
    if (error) platform::RemoveQuietly(temporary);
}

}  // namespace

void CopyFileIntoPlace(const fs::path& source, const fs::path& destination) {
    std::error_code error;
    platform::OsFile from = platform::OsFile::OpenForReading(source, error);
    if (!error) {
        PlaceNewFile(
            destination,
            [&](platform::OsFile& to, std::error_code& failure) { from.CopyRestTo(to, failure); },
            error);
    }
    if (error) throw fs::filesystem_error("cannot copy file", source, destination, error);
}

void WriteFileIntoPlace(const fs::path& destination, const std::string& content) {
    std::error_code error;
    PlaceNewFile(
        destination,
        [&](platform::OsFile& to, std::error_code& failure) {
            to.WriteAll(content.data(), content.size(), failure);
        },
        error);
    if (error) throw fs::filesystem_error("cannot write file", destination, error);
}

bool EntryExists(const fs::path& path) {
    return platform::Current()->LinkStatus(path) != platform::EntryKind::NotFound;
}

fs::path BackupPathOf(const fs::path& file) { return TextPath(PathText(file) + ".backup"); }

void BackupFile(const fs::path& file, InstallFlags flags, HtmlLog& log) {
    const fs::path backup = BackupPathOf(file);
    log.Info("Backing up file " + QuotedPath(file) + " to " + QuotedPath(backup) + "...");
    if (!EntryExists(file)) {
        log.Warning("Backup failed. Source file doesn't exist.");
        return;
    }
    if (IsSimulated(flags)) {
        if (EntryExists(backup)) log.Notice(SimulateRemove);
        log.Notice(SimulateCopyFile);
        return;
    }
    CopyFileIntoPlace(file, backup);
}

void CopyPath(const fs::path& source, const fs::path& destination, InstallFlags flags,
              HtmlLog& log) {
    CopyAncestry ancestry;
    CopyTree(source, nullptr, destination, flags, log, ancestry, false);
}

void CopyRelative(const fs::path& sourceBase, const fs::path& destinationBase,
                  const fs::path& relative, InstallFlags flags, HtmlLog& log) {
    CopyPath(sourceBase / relative, destinationBase / relative, flags, log);
}

void DeletePath(const fs::path& target, InstallFlags flags, HtmlLog& log) {
    // A link is removed itself and never followed: with administrator rights, following a
    // link out of the mod's folder would delete the player's own files.
    if (platform::Current()->LinkStatus(target) != platform::EntryKind::Directory) {
        log.Warning("Deleting " + QuotedPath(target));
        RemoveOrSimulate(target, flags, log, "Unable to remove file: file doesn't exist");
        return;
    }
    log.Info("Recursively deleting directory " + QuotedPath(target));
    // Listed before anything is removed, so removals cannot disturb the listing.
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
        names.push_back(entry.path().filename());
    }
    for (const fs::path& name : names) DeletePath(target / name, flags, log);
    RemoveOrSimulate(target, flags, log, "Unable to remove directory: directory doesn't exist");
}
