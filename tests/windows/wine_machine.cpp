/*
 * Changes the registry and the disk around a test, so that a suite starts from a known state and
 * cleans up after itself. A key arrives as one text, which SplitKey turns into a root handle and a
 * UTF-16 subkey before the registry calls, while View and Type become Win32 flags. The Scoped
 * classes run one and the same deletion in constructor and destructor and drop its result, so an
 * entry that is not there is no failure.
 */
#include "wine_machine.h"

#include <windows.h>

#include <stdexcept>
#include <system_error>
#include <utility>

#include "text/unicode.h"

namespace fs = std::filesystem;

const char* const GameRegistryKey = "HKLM\\SOFTWARE\\Maxis\\The Sims 4";

namespace {

// The root key and the rest of a key named as reg.exe names it: HKLM\... or HKCU\...
std::pair<HKEY, std::wstring> SplitKey(const std::string& key) {
    // Without a backslash the whole text is the root. The rest must then be set to empty apart,
    // since npos + 1 wraps to 0 and substr would return the whole text again.
    const std::size_t slash = key.find('\\');
    const std::string root = key.substr(0, slash);
    const std::wstring rest =
        slash == std::string::npos ? L"" : WideFromUtf8(key.substr(slash + 1));
    if (root == "HKLM") return {HKEY_LOCAL_MACHINE, rest};
    if (root == "HKCU") return {HKEY_CURRENT_USER, rest};
    throw std::invalid_argument("not a key of HKLM or HKCU: " + key);
}

REGSAM ViewFlag(test_registry::View view) {
    switch (view) {
        case test_registry::View::Bits32: return KEY_WOW64_32KEY;
        case test_registry::View::Bits64: return KEY_WOW64_64KEY;
        case test_registry::View::Own: break;
    }
    // No flag leaves the view to the process's own bitness.
    return 0;
}

DWORD TypeCode(test_registry::Type type) {
    switch (type) {
        case test_registry::Type::ExpandString: return REG_EXPAND_SZ;
        case test_registry::Type::Binary: return REG_BINARY;
        case test_registry::Type::String: break;
    }
    return REG_SZ;
}

// An open key, closed when it goes.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (m_key) RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    // For one open call per object: a second handle would overwrite the first, which would then
    // stay open.
    HKEY* Receive() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

void DeleteGameKey() {
    for (test_registry::View view : {test_registry::View::Bits64, test_registry::View::Bits32}) {
        // Takes the parent of the game's key, so other Maxis subkeys go too.
        test_registry::DeleteKey("HKLM\\SOFTWARE\\Maxis", view);
    }
}

void DeleteSteamKeys() {
    test_registry::DeleteKey("HKLM\\SOFTWARE\\WOW6432Node\\Valve", test_registry::View::Bits64);
    test_registry::DeleteKey("HKCU\\Software\\Valve");
}

}  // namespace

namespace test_registry {

long SetValue(const std::string& key, const std::string& name, const std::string& data, Type type,
              View view) {
    const auto [root, path] = SplitKey(key);
    OpenKey opened;
    LSTATUS status =
        RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | ViewFlag(view), nullptr,
                        opened.Receive(), nullptr);
    if (status != ERROR_SUCCESS) return status;
    // Text must outlive the block below, so its UTF-16 bytes are copied here. The + 1 counts the
    // NUL: "abc" is stored as 4 * 2 = 8 bytes.
    std::string bytes = data;
    if (type != Type::Binary) {
        const std::wstring text = WideFromUtf8(data);
        bytes.assign(reinterpret_cast<const char*>(text.c_str()),
                     (text.size() + 1) * sizeof(wchar_t));
    }
    return RegSetValueExW(opened.Get(), WideFromUtf8(name).c_str(), 0, TypeCode(type),
                          reinterpret_cast<const BYTE*>(bytes.data()),
                          static_cast<DWORD>(bytes.size()));
}

long DeleteKey(const std::string& key, View view) {
    const auto [root, path] = SplitKey(key);
    {
        OpenKey opened;
        const LSTATUS status =
            RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | ViewFlag(view), opened.Receive());
        if (status != ERROR_SUCCESS) return status;
        // With a null subkey this empties the key but leaves the key itself, which RegDeleteKeyExW
        // removes below. The block ends first so that the handle is closed by then.
        const LSTATUS emptied = RegDeleteTreeW(opened.Get(), nullptr);
        if (emptied != ERROR_SUCCESS) return emptied;
    }
    return RegDeleteKeyExW(root, path.c_str(), ViewFlag(view), 0);
}

bool KeyExists(const std::string& key) {
    const auto [root, path] = SplitKey(key);
    OpenKey opened;
    // Any failure to open counts as absent, a refused access too.
    return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, opened.Receive()) == ERROR_SUCCESS;
}

bool ValueExists(const std::string& key, const std::string& name) {
    const auto [root, path] = SplitKey(key);
    // Without a buffer this only looks the value up, whatever its type.
    return RegGetValueW(root, path.c_str(), WideFromUtf8(name).c_str(), RRF_RT_ANY, nullptr,
                        nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace test_registry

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
        // The error_code form does not throw for a file it cannot remove, which matters because
        // this also runs in the destructor.
        fs::remove_all(entry, ignored);
    }
}

bool TestDrivesPresent() {
    const DWORD drives = GetLogicalDrives();
    for (char letter : {'A', 'D', 'E', 'F'}) {
        // Bit 0 is A:, so D: is bit 3 (value 8) and F: bit 5 (value 32).
        if ((drives & (1u << (letter - 'A'))) == 0) return false;
    }
    return true;
}
