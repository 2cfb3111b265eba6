// Where the running program lies: a portable download keeps the mod's files beside it, and a
// program opened from inside its zip lies in a folder that the archive tool made in the
// user's temporary folder.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The folder that holds the running program's executable, with links resolved, or nullopt
// when the system cannot tell. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> ProgramFolder();

// The user's temporary folder, in the long form of its names, or nullopt when the system has
// none where archive tools put the files they open (Linux: its file managers extract
// elsewhere, and the program there is no Windows download). Never throws beyond
// std::bad_alloc.
std::optional<std::filesystem::path> TemporaryFolder();

}  // namespace platform
