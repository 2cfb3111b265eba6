// Running processes on Linux, read from /proc. A process may end, or hide its entries, at any
// moment while the folder is read: whatever cannot be read is left out.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "text/whole_file.h"
#include "platform/processes.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

bool IsProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The process of the /proc folder `folder`, or nullopt when it is gone or shows no command
// line (a kernel thread, a zombie, a process of another user hidden by hidepid).
std::optional<RunningProcess> ProcessIn(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
    const std::string commandLine = ReadWholeFile(folder / "cmdline").value_or(std::string());
    const std::string first = commandLine.substr(0, commandLine.find('\0'));
    if (first.empty()) return std::nullopt;
    RunningProcess process;
    process.programText = first;
    process.ownedByCurrentUser = status.st_uid == ::getuid();
    return process;
}

}  // namespace

std::vector<RunningProcess> ListRunningProcesses() { return ListProcessesIn("/proc"); }

std::vector<RunningProcess> ListProcessesIn(const fs::path& procRoot) {
    std::vector<RunningProcess> processes;
    std::error_code error;
    fs::directory_iterator entry(procRoot, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        if (!IsProcessId(entry->path().filename().string())) continue;
        if (std::optional<RunningProcess> process = ProcessIn(entry->path())) {
            processes.push_back(std::move(*process));
        }
    }
    return processes;
}

}  // namespace platform
