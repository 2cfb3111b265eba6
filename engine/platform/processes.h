// The list of running processes, for Platform::RunningProcesses. One implementation per
// operating system, picked by the build.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/platform.h"

namespace platform {

// The processes running now, as Platform::RunningProcesses describes them. Never throws
// beyond std::bad_alloc.
std::vector<RunningProcess> ListRunningProcesses();

// Linux: the processes of the folder `procRoot` laid out as /proc (a folder per process id
// with its cmdline), read as ListRunningProcesses reads /proc. Never throws beyond
// std::bad_alloc.
std::vector<RunningProcess> ListProcessesIn(const std::filesystem::path& procRoot);

}  // namespace platform
