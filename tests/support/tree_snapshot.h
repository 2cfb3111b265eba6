// Everything under a folder, for proving that a run changed nothing on disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Relative path text -> "dir", "link:<target>" or "file:<bytes>", for every entry under
// `root`. Links are recorded, not followed. Throws std::filesystem::filesystem_error.
std::map<std::string, std::string> SnapshotTree(const std::filesystem::path& root);
