#include "file_operations.h"

#include <algorithm>
#include <vector>

#include "html_log.h"
#include "platform/platform.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SimulateRemove = "Simulate: std::filesystem::remove";
constexpr const char* SimulateCopyFile = "Simulate: std::filesystem::copy_file";
constexpr const char* SimulateCreateDirectories = "Simulate: std::filesystem::create_directories";

std::string Quoted(const fs::path& path) { return "\"" + PathText(path) + "\""; }

// Creates the destination's parent folder (real mode) and reports it.
void PrepareParentFolder(const fs::path& destination, InstallFlags flags, HtmlLog& log) {
    if (IsSimulated(flags)) {
        log.Notice(SimulateCreateDirectories);
        return;
    }
    const fs::path parent = destination.parent_path();
    if (!parent.empty() && fs::create_directories(parent)) {
        log.Info("Created directory " + Quoted(parent));
    }
}

void CopyFileEntry(const fs::path& source, const fs::path& destination, InstallFlags flags,
                   HtmlLog& log) {
    if (EntryExists(destination)) {
        log.Warning("Replacing file " + Quoted(destination) + "...");
        if (IsSimulated(flags)) {
            log.Notice(SimulateRemove);
            log.Notice(SimulateCopyFile);
            return;
        }
        platform::Current().RemoveEntry(destination);
    } else if (IsSimulated(flags)) {
        log.Notice(SimulateCopyFile);
        return;
    }
    fs::copy_file(source, destination);
}

// The folders being copied, from the top of the tree down to the current one, as canonical
// paths: links are followed while copying, so a link back into one of them is a cycle.
using CopyAncestry = std::vector<fs::path>;

void CopyTree(const fs::path& source, const fs::directory_entry* listed,
              const fs::path& destination, InstallFlags flags, HtmlLog& log,
              CopyAncestry& ancestry);

void CopyDirectoryEntries(const fs::path& source, const fs::path& destination,
                          InstallFlags flags, HtmlLog& log, CopyAncestry& ancestry) {
    fs::path canonical = fs::canonical(source);
    if (std::find(ancestry.begin(), ancestry.end(), canonical) != ancestry.end()) {
        throw InstallError("Unable to copy directory " + Quoted(source) +
                           ": it links back into a folder that is being copied");
    }
    log.Info("Recursively copying directory " + Quoted(source) + "...");
    ancestry.push_back(std::move(canonical));
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        CopyTree(entry.path(), &entry, destination / entry.path().filename(), flags, log,
                 ancestry);
    }
    ancestry.pop_back();
}

// `listed` is the source's entry when it comes from a directory listing, else null. The
// listing already knows the type of every entry but a link, which saves a status query per
// file of a large tree.
void CopyTree(const fs::path& source, const fs::directory_entry* listed,
              const fs::path& destination, InstallFlags flags, HtmlLog& log,
              CopyAncestry& ancestry) {
    log.Info("Copying " + Quoted(source) + " to " + Quoted(destination));
    PrepareParentFolder(destination, flags, log);
    if (listed ? listed->is_directory() : fs::is_directory(source)) {
        CopyDirectoryEntries(source, destination, flags, log, ancestry);
    } else {
        CopyFileEntry(source, destination, flags, log);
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
    if (!platform::Current().RemoveEntry(target)) throw InstallError(missing);
}

}  // namespace

bool EntryExists(const fs::path& path) {
    return platform::Current().LinkStatus(path) != platform::EntryKind::NotFound;
}

fs::path BackupPathOf(const fs::path& file) { return TextPath(PathText(file) + ".backup"); }

void BackupFile(const fs::path& file, InstallFlags flags, HtmlLog& log) {
    const fs::path backup = BackupPathOf(file);
    log.Info("Backing up file " + Quoted(file) + " to " + Quoted(backup) + "...");
    if (!EntryExists(file)) {
        log.Warning("Backup failed. Source file doesn't exist.");
        return;
    }
    if (EntryExists(backup)) {
        if (IsSimulated(flags)) {
            log.Notice(SimulateRemove);
        } else {
            platform::Current().RemoveEntry(backup);
        }
    }
    if (IsSimulated(flags)) {
        log.Notice(SimulateCopyFile);
        return;
    }
    fs::copy_file(file, backup);
}

void CopyPath(const fs::path& source, const fs::path& destination, InstallFlags flags,
              HtmlLog& log) {
    CopyAncestry ancestry;
    CopyTree(source, nullptr, destination, flags, log, ancestry);
}

void CopyRelative(const fs::path& sourceBase, const fs::path& destinationBase,
                  const fs::path& relative, InstallFlags flags, HtmlLog& log) {
    CopyPath(sourceBase / relative, destinationBase / relative, flags, log);
}

void DeletePath(const fs::path& target, InstallFlags flags, HtmlLog& log) {
    // A link is removed itself and never followed: with administrator rights, following a
    // link out of the mod's folder would delete the player's own files.
    if (platform::Current().LinkStatus(target) != platform::EntryKind::Directory) {
        log.Warning("Deleting " + Quoted(target));
        RemoveOrSimulate(target, flags, log, "Unable to remove file: file doesn't exist");
        return;
    }
    log.Info("Recursively deleting directory " + Quoted(target));
    // Listed before anything is removed, so removals cannot disturb the listing.
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
        names.push_back(entry.path().filename());
    }
    for (const fs::path& name : names) DeletePath(target / name, flags, log);
    RemoveOrSimulate(target, flags, log, "Unable to remove directory: directory doesn't exist");
}
