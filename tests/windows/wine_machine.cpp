#include "wine_machine.h"

#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "text.h"

namespace fs = std::filesystem;

const char* const GameRegistryKey = "HKLM\\SOFTWARE\\Maxis\\The Sims 4";

int RunReg(const std::string& arguments) {
    return _wsystem(WideFromUtf8("reg " + arguments + " >nul 2>nul").c_str());
}

namespace {
void DeleteGameKey() {
    for (const char* view : {"/reg:64", "/reg:32"}) {
        RunReg("delete \"HKLM\\SOFTWARE\\Maxis\" /f " + std::string(view));
    }
}
}  // namespace

ScopedGameRegistryKey::ScopedGameRegistryKey() { DeleteGameKey(); }
ScopedGameRegistryKey::~ScopedGameRegistryKey() { DeleteGameKey(); }

ScopedRemoval::ScopedRemoval(std::initializer_list<fs::path> entries)
    : m_entries(entries) {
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
