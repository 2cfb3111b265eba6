// The user whose desktop started the program, for Platform::DesktopUserOfSession on Windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace platform {

// The user of the shell of the process's session (UserOfProcess of the shell's process), as
// Platform::DesktopUserOfSession describes it; nullopt when it cannot be found. Never throws
// beyond std::bad_alloc.
std::optional<DesktopUser> FindDesktopUser();

// The user of the process `processId`, described as DesktopUser describes the desktop's
// user: its SID, its name, whether it is the process's own user and its documents folder,
// asked with its token. nullopt when its process or token cannot be opened or read. Never
// throws beyond std::bad_alloc.
std::optional<DesktopUser> UserOfProcess(std::uint32_t processId);

// The documents folder (CSIDL_PERSONAL) of the user whose access token is `token` (Windows'
// HANDLE, opened with query and impersonate rights), or of the process's own user when
// `token` is null; nullopt when the shell cannot tell. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> DocumentsFolderOf(void* token);

}  // namespace platform
