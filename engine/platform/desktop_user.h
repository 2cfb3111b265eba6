// The user whose desktop started the program, for Platform::DesktopUserOfSession on Windows.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace platform {

// The user of the shell of the process's session, as Platform::DesktopUserOfSession
// describes it; nullopt when it cannot be found. Never throws beyond std::bad_alloc.
std::optional<DesktopUser> FindDesktopUser();

// The documents folder (CSIDL_PERSONAL) of the user whose access token is `token` (Windows'
// HANDLE, opened with query and impersonate rights), or of the process's own user when
// `token` is null; nullopt when the shell cannot tell. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> DocumentsFolderOf(void* token);

}  // namespace platform
