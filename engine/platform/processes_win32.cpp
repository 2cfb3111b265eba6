// Running processes on Windows (and under Wine, which answers the same calls): a snapshot of
// the process list, with each process's image path where the process lets itself be asked.
#include <windows.h>

#include <tlhelp32.h>

#include <stdexcept>
#include <string>

#include "platform/processes.h"
#include "text/unicode.h"
#include "platform/unique_handle.h"
#include "text/path_text.h"

namespace platform {
namespace {

// The full image path of process `id`, or nullopt when it cannot be read (a protected or
// elevated process of another account answers access denied; the process may have ended).
std::optional<std::filesystem::path> ImagePathOf(DWORD id) {
    const KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return std::nullopt;
    std::wstring path(32768, L'\0');
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return std::nullopt;
    path.resize(length);
    return std::filesystem::path(path);
}

// The process of one snapshot entry. Its file name that has no UTF-8 form is left empty,
// which names no program.
RunningProcess ProcessOf(const PROCESSENTRY32W& entry) {
    RunningProcess process;
    process.imagePath = ImagePathOf(entry.th32ProcessID);
    try {
        process.programText = Utf8FromWide(entry.szExeFile);
    } catch (const std::range_error&) {
        process.programText.clear();
    }
    // The snapshot does not say whose a process is, and another account's game holds the
    // game's files open just the same: every process counts.
    process.ownedByCurrentUser = true;
    return process;
}

}  // namespace

std::vector<RunningProcess> ListRunningProcesses() {
    std::vector<RunningProcess> processes;
    HANDLE snapshotHandle = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshotHandle == INVALID_HANDLE_VALUE) return processes;
    const KernelHandle snapshot(snapshotHandle);
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry)) {
        processes.push_back(ProcessOf(entry));
    }
    return processes;
}

}  // namespace platform
