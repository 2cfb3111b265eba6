// The list of running processes, for Platform::RunningProcesses. One implementation per
// operating system, picked by the build.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace platform {

// The processes running now, as Platform::RunningProcesses describes them. Never throws
// beyond std::bad_alloc.
std::vector<RunningProcess> ListRunningProcesses();

}  // namespace platform
