#include "platform/program_folder.h"

#include <system_error>

namespace platform {

std::optional<std::filesystem::path> ProgramFolder() {
    // Linux names the executable of the process in /proc; a program started through a link
    // is its target here, which is what holds the files beside it.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return std::nullopt;
    return program.parent_path();
}

std::optional<std::filesystem::path> TemporaryFolder() { return std::nullopt; }

}  // namespace platform
