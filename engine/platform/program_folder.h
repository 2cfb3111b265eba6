// Where the running program lies: a portable download keeps the mod's files beside it.
#pragma once

#include <filesystem>
#include <optional>

namespace platform {

// The folder that holds the running program's executable, with links resolved, or nullopt
// when the system cannot tell. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> ProgramFolder();

}  // namespace platform
