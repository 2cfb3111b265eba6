// The machine that the Windows suites run on: a Wine prefix that scripts/test-windows sets
// up with extra drives. These helpers change it through the registry API of the suite's own
// process, as an installer would, and undo the change. They start no program: about one Wine
// start in 20,000 dies at once (Debian's Wine has no preloader to reserve its fixed addresses,
// and Linux now and then puts the new process's heap where Wine maps its shared user data),
// so each reg.exe start was a small chance of failing a test that had not run yet.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "non_copyable.h"

// The registry key of the game's installation directory, named as reg.exe names keys.
extern const char* const GameRegistryKey;

namespace test_registry {

// The view of the registry written or read, as reg.exe's /reg:32 and /reg:64 name them; Own
// is the suite's own (64-bit) view.
enum class View { Own, Bits32, Bits64 };

// How a value's data is stored: String and ExpandString as the UTF-16 text of the data with
// its NUL (REG_SZ, REG_EXPAND_SZ, as reg.exe stores them), Binary as the data's bytes.
enum class Type { String, ExpandString, Binary };

// Sets the value `name` of `key` (HKLM\... or HKCU\..., UTF-8), made when missing, in
// `view` to `data` (UTF-8 text, or the bytes for Binary). Returns the Win32 error code, 0 when
// the value is set.
long SetValue(const std::string& key, const std::string& name, const std::string& data,
              Type type = Type::String, View view = View::Own);

// Deletes `key` with everything below it from `view`. Returns the Win32 error code, 0 when it
// was deleted (ERROR_FILE_NOT_FOUND when it was not there).
long DeleteKey(const std::string& key, View view = View::Own);

// Whether `key` is there in the suite's own view.
bool KeyExists(const std::string& key);

// Whether `key` holds the value `name` in the suite's own view.
bool ValueExists(const std::string& key, const std::string& name);

}  // namespace test_registry

// Deletes the game's registry key (both registry views) now and again when it goes.
class ScopedGameRegistryKey : NonCopyable {
public:
    ScopedGameRegistryKey();
    ~ScopedGameRegistryKey();
};

// Deletes Steam's registry keys (the machine's, where Steam's 32-bit installer writes, and
// the player's) now and again when it goes.
class ScopedSteamRegistryKeys : NonCopyable {
public:
    ScopedSteamRegistryKeys();
    ~ScopedSteamRegistryKeys();
};

// Removes `entries` (files or folders, with everything in them) now, so that a crashed
// earlier run leaves nothing behind, and again when it goes.
class ScopedRemoval : NonCopyable {
public:
    explicit ScopedRemoval(std::initializer_list<std::filesystem::path> entries);
    ~ScopedRemoval();

private:
    void RemoveAll() const;
    std::vector<std::filesystem::path> m_entries;
};

// Whether the extra test drives are there: A:, D:, E: (folders) and F: (a drive whose
// folder is missing, like a card reader without a card).
bool TestDrivesPresent();
