// The platform on Windows (and under Wine, which answers the same calls): the registry, the
// drives, the shell's documents folder, the loader and Direct3D 11.
#include <windows.h>

#include <d3d11.h>
#include <shlobj.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/desktop_user.h"
#include "platform/platform.h"
#include "platform/processes.h"
#include "text/unicode.h"
#include "platform/unique_handle.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

struct FindTraits {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Handle search) { FindClose(search); }
};

using RegistryKey = UniqueHandle<NullEmptyTraits<HKEY, RegCloseKey>>;
using Module = UniqueHandle<NullEmptyTraits<HMODULE, FreeLibrary>>;
using FindHandle = UniqueHandle<FindTraits>;

HKEY RootKey(RegistryHive hive) {
    switch (hive) {
        case RegistryHive::LocalMachine: return HKEY_LOCAL_MACHINE;
        case RegistryHive::CurrentUser: return HKEY_CURRENT_USER;
        case RegistryHive::Users: return HKEY_USERS;
    }
    return HKEY_LOCAL_MACHINE;
}

// The wide form that the file and loader calls take; path's native form on Windows.
const wchar_t* WideName(const fs::path& path) { return path.c_str(); }

// Failures of a status query that mean nothing is at the path: the name or a folder on the
// way is missing; the name cannot exist there (a stream name on a drive without streams,
// such as FAT or exFAT, is an invalid name); or the drive is absent or has no medium (an
// empty card reader).
bool MeansNoEntry(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_NOT_READY:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME: return true;
        default: return false;
    }
}

[[noreturn]] void ThrowFileSystemError(const char* what, const fs::path& path, DWORD error) {
    throw fs::filesystem_error(what, path,
                               std::error_code(static_cast<int>(error), std::system_category()));
}

// The reparse tag of the entry at `path`, which has the reparse-point attribute.
DWORD ReparseTag(const fs::path& path) {
    WIN32_FIND_DATAW found{};
    const FindHandle search(FindFirstFileW(WideName(path), &found));
    if (!search) ThrowFileSystemError("FindFirstFileW", path, GetLastError());
    return found.dwReserved0;
}

struct EntryAttributes {
    EntryKind kind = EntryKind::NotFound;
    bool directory = false;
};

EntryAttributes AttributesOf(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(WideName(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (MeansNoEntry(error)) return {};
        ThrowFileSystemError("GetFileAttributesW", path, error);
    }
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        const DWORD tag = ReparseTag(path);
        if (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT) {
            return {EntryKind::Link, directory};
        }
    }
    return {directory ? EntryKind::Directory : EntryKind::File, directory};
}

// The system directory as GetSystemDirectoryA gives it, in the ANSI code page. A path longer
// than the first buffer is asked for again with the size the call reported.
std::optional<std::string> AnsiSystemDirectory() {
    std::vector<char> buffer(255);
    for (;;) {
        const UINT length = GetSystemDirectoryA(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return std::nullopt;
        if (length < buffer.size()) return std::string(buffer.data(), length);
        buffer.resize(length);
    }
}

std::optional<std::wstring> WideFromAnsi(const std::string& text) {
    const int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                        wide.data(), length);
    return wide;
}

// D3D11CreateDevice from the system's d3d11.dll. The installer's own folder holds the mod's
// proxy d3d11.dll, so the library is never imported or looked up by its bare name.
bool CreateHardwareD3D11Device() {
    const Module d3d11(LoadLibraryExW(L"d3d11.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!d3d11) return false;
    const auto create = reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(
        reinterpret_cast<void*>(GetProcAddress(d3d11.get(), "D3D11CreateDevice")));
    if (!create) return false;
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0};
    ID3D11Device* device = nullptr;
    const HRESULT result = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, levels, 1,
                                  D3D11_SDK_VERSION, &device, nullptr, nullptr);
    if (device) device->Release();
    return result == S_OK;
}

// The key `key` of `hive` in the registry view `view`, opened for reading; empty when it
// cannot be opened. Throws as WideFromUtf8.
RegistryKey OpenKey(RegistryHive hive, RegistryView view, const std::string& key) {
    const HKEY root = RootKey(hive);
    const REGSAM access = KEY_READ | (view == RegistryView::Bits32 ? KEY_WOW64_32KEY : 0);
    RegistryKey opened;
    if (RegOpenKeyExW(root, WideFromUtf8(key).c_str(), 0, access, opened.Receive()) !=
        ERROR_SUCCESS) {
        return RegistryKey();
    }
    return opened;
}

// The sentence of a registry call's failure `status` on the key `key` of HKEY_CURRENT_USER.
[[noreturn]] void ThrowRegistryWriteError(const std::string& what, const std::string& key,
                                          LSTATUS status) {
    throw RegistryWriteError(what + " HKEY_CURRENT_USER\\" + key + ": " +
                                 std::system_category().message(static_cast<int>(status)),
                             static_cast<std::uint32_t>(status));
}

// The wide form of the UTF-8 name `text` for a registry write; text that is not UTF-8 names
// nothing that can be written.
std::wstring WideRegistryName(const std::string& text) {
    try {
        return WideFromUtf8(text);
    } catch (const std::range_error&) {
        throw RegistryWriteError("The registry name " + text + " is not UTF-8 text.");
    }
}

// Whether the open key has neither values nor subkeys.
bool KeyIsEmpty(HKEY key) {
    DWORD subkeys = 0;
    DWORD values = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
           subkeys == 0 && values == 0;
}

void SetUserString(const std::string& key, const std::string& value, const std::string& data) {
    const std::wstring wideData = WideRegistryName(data);
    RegistryKey opened;
    LSTATUS status =
        RegCreateKeyExW(HKEY_CURRENT_USER, WideRegistryName(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, opened.Receive(), nullptr);
    if (status != ERROR_SUCCESS)
        ThrowRegistryWriteError("Cannot create the registry key", key, status);
    const auto bytes = static_cast<DWORD>((wideData.size() + 1) * sizeof(wchar_t));
    status = RegSetValueExW(opened.get(), WideRegistryName(value).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(wideData.c_str()), bytes);
    if (status != ERROR_SUCCESS)
        ThrowRegistryWriteError("Cannot set the value " + value + " of the registry key", key,
                                status);
}

bool DeleteUserString(const std::string& key, const std::string& value) {
    const std::wstring wideKey = WideRegistryName(key);
    bool empty = false;
    {
        RegistryKey opened;
        LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0,
                                       KEY_SET_VALUE | KEY_QUERY_VALUE, opened.Receive());
        if (status == ERROR_FILE_NOT_FOUND) return false;
        if (status != ERROR_SUCCESS)
            ThrowRegistryWriteError("Cannot open the registry key", key, status);
        status = RegDeleteValueW(opened.get(), WideRegistryName(value).c_str());
        if (status == ERROR_FILE_NOT_FOUND) return false;
        if (status != ERROR_SUCCESS)
            ThrowRegistryWriteError("Cannot delete the value " + value + " of the registry key",
                                    key, status);
        empty = KeyIsEmpty(opened.get());
    }
    // The key is closed before it goes.
    const LSTATUS status =
        empty ? RegDeleteKeyW(HKEY_CURRENT_USER, wideKey.c_str()) : ERROR_SUCCESS;
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        ThrowRegistryWriteError(
            "The value " + value + " is deleted, but not the empty registry key", key, status);
    return true;
}

class Win32Platform : public Platform {
public:
    std::optional<std::string> ReadRegistryValue(RegistryHive hive, RegistryView view,
                                                 const std::string& key, const std::string& value,
                                                 std::size_t bufferBytes) const override {
        try {
            const RegistryKey opened = OpenKey(hive, view, key);
            if (!opened) return std::nullopt;
            std::string bytes(bufferBytes, '\0');
            DWORD size = static_cast<DWORD>(bufferBytes);
            if (RegQueryValueExW(opened.get(), WideFromUtf8(value).c_str(), nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(bytes.data()), &size) != ERROR_SUCCESS) {
                return std::nullopt;
            }
            bytes.resize(size);
            return bytes;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    bool RegistryValueExists(RegistryHive hive, RegistryView view, const std::string& key,
                             const std::string& value) const override {
        try {
            const RegistryKey opened = OpenKey(hive, view, key);
            // Without a buffer the query only answers whether the value is there.
            return opened && RegQueryValueExW(opened.get(), WideFromUtf8(value).c_str(), nullptr,
                                              nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Through the registry API; Windows (and Wine's server) keeps the change.
    void SetUserStringValue(const std::string& key, const std::string& value,
                            const std::string& data) override {
        SetUserString(key, value, data);
    }

    bool DeleteUserValue(const std::string& key, const std::string& value) override {
        return DeleteUserString(key, value);
    }

    std::uint32_t LogicalDriveMask() const override { return GetLogicalDrives(); }

    fs::path DriveRoot(char letter) const override {
        return fs::path(std::wstring{static_cast<wchar_t>(letter), L':', L'\\'});
    }

    std::optional<fs::path> UserDocumentsFolder() const override {
        return DocumentsFolderOf(nullptr);
    }

    std::optional<std::string> SystemDefaultLocaleName() const override {
        wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
        if (GetSystemDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH) == 0) return std::nullopt;
        try {
            return Utf8FromWide(std::wstring(buffer));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    std::optional<fs::path> SystemDirectory() const override {
        const std::optional<std::string> ansi = AnsiSystemDirectory();
        if (!ansi) return std::nullopt;
        const std::optional<std::wstring> wide = WideFromAnsi(*ansi);
        if (!wide) return std::nullopt;
        return fs::path(*wide);
    }

    EntryKind LinkStatus(const fs::path& path) const override { return AttributesOf(path).kind; }

    bool RemoveEntry(const fs::path& path) const override {
        const EntryAttributes entry = AttributesOf(path);
        if (entry.kind == EntryKind::NotFound) return false;
        const bool removed =
            entry.directory ? RemoveDirectoryW(WideName(path)) : DeleteFileW(WideName(path));
        if (!removed) {
            const DWORD error = GetLastError();
            if (MeansNoEntry(error)) return false;
            ThrowFileSystemError(entry.directory ? "RemoveDirectoryW" : "DeleteFileW", path, error);
        }
        return true;
    }

    bool LibraryExists(const fs::path& path) const override {
        std::error_code error;
        const bool exists = fs::exists(path, error);
        if (error) throw fs::filesystem_error("exists", path, error);
        return exists;
    }

    LoadOutcome TestLoadLibrary(const fs::path& path) const override {
        // A full path, so that the loader takes exactly this file: relative names would go
        // through the restricted DLL search of a hardened process instead.
        std::error_code error;
        const fs::path full = fs::absolute(path, error);
        const Module library(LoadLibraryW(WideName(error ? path : full)));
        const DWORD loadError = GetLastError();
        if (!library) return {false, static_cast<std::uint32_t>(loadError)};
        return {true, 0};
    }

    bool CanCreateD3D11Device() const override { return CreateHardwareD3D11Device(); }

    // The registry's text is the path itself.
    std::optional<fs::path> HostPath(const std::string& windowsPath) const override {
        return TextPath(windowsPath);
    }

    bool IsWine() const override {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }

    std::vector<RunningProcess> RunningProcesses() const override { return ListRunningProcesses(); }

    std::optional<DesktopUser> DesktopUserOfSession() const override { return FindDesktopUser(); }
};

}  // namespace

std::optional<std::string> Platform::EnvironmentVariable(const std::string& name) const {
    try {
        const wchar_t* value = _wgetenv(WideFromUtf8(name).c_str());
        if (!value) return std::nullopt;
        return Utf8FromWide(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

const char* Platform::TextLineEnd() const { return "\r\n"; }

Platform& Native() {
    static Win32Platform win32;
    return win32;
}

}  // namespace platform
