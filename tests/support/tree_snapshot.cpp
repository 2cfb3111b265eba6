/*
 * Walks a folder recursively into a map sorted by relative path, so two snapshots compare equal
 * whatever order the disk lists entries in.
 */
#include "tree_snapshot.h"

#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

std::map<std::string, std::string> SnapshotTree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = PathText(it->path().lexically_relative(root));
        // Asked before is_directory(), which follows links and would record a link to a folder as
        // "dir".
        if (it->is_symlink()) {
            tree[name] = "link:" + PathText(fs::read_symlink(it->path()));
        } else if (it->is_directory()) {
            tree[name] = "dir";
        } else {
            tree[name] = "file:" + ReadFile(it->path());
        }
    }
    return tree;
}
