#include "wine_machine.h"

#include <windows.h>

#include <process.h>
#include <system_error>

#include "text/unicode.h"

namespace fs = std::filesystem;

const char* const GameRegistryKey = "HKLM\\SOFTWARE\\Maxis\\The Sims 4";

namespace {

// `argument` quoted for the command line, the way the C runtime splits it again.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// reg.exe of the system directory, named in full. Wine's search along PATH now and then
// starts nothing (CreateProcess with an empty program name), and a cleanup that ran no
// reg.exe leaves its key behind for the next test.
std::wstring RegProgram() {
    wchar_t directory[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    return std::wstring(directory, length) + L"\\reg.exe";
}

void DeleteGameKey() {
    for (const char* view : {"/reg:64", "/reg:32"}) {
        RunReg({"delete", "HKLM\\SOFTWARE\\Maxis", "/f", view});
    }
}

void DeleteSteamKeys() {
    RunReg({"delete", "HKLM\\SOFTWARE\\WOW6432Node\\Valve", "/f", "/reg:64"});
    RunReg({"delete", "HKCU\\Software\\Valve", "/f"});
}

}  // namespace

int RunReg(const std::vector<std::string>& arguments) {
    std::vector<std::wstring> quoted{L"reg.exe"};
    for (const std::string& argument : arguments) quoted.push_back(Quoted(WideFromUtf8(argument)));
    std::vector<const wchar_t*> argv;
    for (const std::wstring& argument : quoted) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return static_cast<int>(_wspawnv(_P_WAIT, RegProgram().c_str(), argv.data()));
}

ScopedGameRegistryKey::ScopedGameRegistryKey() { DeleteGameKey(); }
ScopedGameRegistryKey::~ScopedGameRegistryKey() { DeleteGameKey(); }

ScopedSteamRegistryKeys::ScopedSteamRegistryKeys() { DeleteSteamKeys(); }
ScopedSteamRegistryKeys::~ScopedSteamRegistryKeys() { DeleteSteamKeys(); }

ScopedRemoval::ScopedRemoval(std::initializer_list<fs::path> entries) : m_entries(entries) {
    RemoveAll();
}

ScopedRemoval::~ScopedRemoval() { RemoveAll(); }

void ScopedRemoval::RemoveAll() const {
    for (const fs::path& entry : m_entries) {
        std::error_code ignored;
        fs::remove_all(entry, ignored);
    }
}

bool TestDrivesPresent() {
    const DWORD drives = GetLogicalDrives();
    for (char letter : {'A', 'D', 'E', 'F'}) {
        if ((drives & (1u << (letter - 'A'))) == 0) return false;
    }
    return true;
}
