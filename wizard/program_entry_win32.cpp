#include <windows.h>

#include <cstdio>

#include <wx/app.h>

#include "program_entry.h"

namespace {

// Whether the parent gave the process a real handle for `which` (a console, file or pipe).
bool HasStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void HardenProcess() {
    // Looked up, not imported: Windows 7 without KB2533623 lacks it, and the program must
    // still start there. Without it, at least the working folder leaves the search order.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDllDirectories =
        reinterpret_cast<SetDefaultDllDirectoriesFunction>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
    if (!setDefaultDllDirectories || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        SetDllDirectoryW(L"");
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

ParentConsole::ParentConsole() {
    const bool needsOutput = !HasStandardHandle(STD_OUTPUT_HANDLE);
    const bool needsError = !HasStandardHandle(STD_ERROR_HANDLE);
    if (!needsOutput && !needsError) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    m_attached = true;
    m_previousCodePage = GetConsoleOutputCP();
    // The program writes UTF-8; the console would read it in its OEM code page otherwise.
    SetConsoleOutputCP(CP_UTF8);
    if (needsOutput) std::freopen("CONOUT$", "w", stdout);
    if (needsError) std::freopen("CONOUT$", "w", stderr);
}

ParentConsole::~ParentConsole() {
    if (!m_attached) return;
    std::fflush(stdout);
    std::fflush(stderr);
    SetConsoleOutputCP(m_previousCodePage);
    FreeConsole();
}

int RunToolkit(int&, char**) {
    return wxEntry(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWNORMAL);
}
