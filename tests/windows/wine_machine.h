// The machine that the Windows suites run on: a Wine prefix that scripts/test-windows sets
// up with extra drives. These helpers change it through its own tools and undo the change.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The registry key of the game's installation directory, as reg.exe names it.
extern const char* const GameRegistryKey;

// Runs reg.exe of the machine with `arguments` (UTF-8), each passed as one argument, without
// a shell in between. Returns its exit status.
int RunReg(const std::vector<std::string>& arguments);

// Deletes the game's registry key (both registry views) now and again when it goes.
class ScopedGameRegistryKey {
public:
    ScopedGameRegistryKey();
    ~ScopedGameRegistryKey();
    ScopedGameRegistryKey(const ScopedGameRegistryKey&) = delete;
    ScopedGameRegistryKey& operator=(const ScopedGameRegistryKey&) = delete;
};

// Deletes Steam's registry keys (the machine's, where Steam's 32-bit installer writes, and
// the player's) now and again when it goes.
class ScopedSteamRegistryKeys {
public:
    ScopedSteamRegistryKeys();
    ~ScopedSteamRegistryKeys();
    ScopedSteamRegistryKeys(const ScopedSteamRegistryKeys&) = delete;
    ScopedSteamRegistryKeys& operator=(const ScopedSteamRegistryKeys&) = delete;
};

// Removes `entries` (files or folders, with everything in them) now, so that a crashed
// earlier run leaves nothing behind, and again when it goes.
class ScopedRemoval {
public:
    explicit ScopedRemoval(std::initializer_list<std::filesystem::path> entries);
    ~ScopedRemoval();
    ScopedRemoval(const ScopedRemoval&) = delete;
    ScopedRemoval& operator=(const ScopedRemoval&) = delete;

private:
    void RemoveAll() const;
    std::vector<std::filesystem::path> m_entries;
};

// Whether the extra test drives are there: A:, D:, E: (folders) and F: (a drive whose
// folder is missing, like a card reader without a card).
bool TestDrivesPresent();
