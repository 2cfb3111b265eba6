// A Wine or Proton prefix seen as the Windows machine that the game runs on: its registry
// (system.reg, user.reg), its drives (dosdevices) and its folders (drive_c), answered the way
// Wine answers the same Windows calls inside it. Each registry file is read once, when it is
// first asked, and kept with the prefix.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace wine {

struct RegistryValue;
class RegistryIndex;

class WinePrefix {
public:
    // The prefix at `root`, whose player is the Windows user `windowsUser` (the folder name
    // under C:\users). Never throws beyond std::bad_alloc.
    WinePrefix(std::filesystem::path root, std::string windowsUser);

    // The prefix at `root` with the user Wine gives it: "steamuser" in a Proton prefix,
    // else the login name. Never throws beyond std::bad_alloc.
    static WinePrefix At(const std::filesystem::path& root);

    const std::filesystem::path& Root() const { return m_root; }
    const std::string& WindowsUser() const { return m_windowsUser; }

    // RegQueryValueExW's answer for a value under HKEY_LOCAL_MACHINE with a buffer of
    // `bufferBytes`, for a value that names a folder: nullopt when the value is missing or
    // its stored data needs more than `bufferBytes`; else the Linux path of the Windows
    // path it holds, as UTF-16LE with a terminating NUL. That translation may be longer
    // than `bufferBytes`: the limit is the registry's, on the value as stored. A value whose
    // path cannot be translated gives nullopt. Never throws beyond std::bad_alloc.
    std::optional<std::string> ReadMachineFolderValue(const std::string& key,
                                                      const std::string& value,
                                                      std::size_t bufferBytes) const;

    // Whether system.reg holds the value `value` under the HKEY_LOCAL_MACHINE key `key`,
    // whatever its data. Never throws beyond std::bad_alloc.
    bool HasMachineValue(const std::string& key, const std::string& value) const;

    // As HasMachineValue, for user.reg and HKEY_CURRENT_USER. Never throws beyond
    // std::bad_alloc.
    bool HasUserValue(const std::string& key, const std::string& value) const;

    // As ReadMachineFolderValue, for a value under HKEY_CURRENT_USER, which the prefix keeps
    // in user.reg; nothing stands in for a missing value. Never throws beyond std::bad_alloc.
    std::optional<std::string> ReadUserFolderValue(const std::string& key, const std::string& value,
                                                   std::size_t bufferBytes) const;

    // The drives that dosdevices holds and that lead somewhere, as GetLogicalDrives' bit
    // mask (bit n for 'A' + n). Never throws.
    std::uint32_t DriveMask() const;

    // The root folder of drive `letter` ('A'..'Z'): the target of its dosdevices link,
    // ending with a separator. Never throws beyond std::bad_alloc.
    std::filesystem::path DriveRoot(char letter) const;

    // C:\users\<user>\Documents, when it is a folder (following links). Never throws beyond
    // std::bad_alloc.
    std::optional<std::filesystem::path> DocumentsFolder() const;

    // C:\windows\system32, or nullopt when the prefix has no drive C:. Never throws beyond
    // std::bad_alloc.
    std::optional<std::filesystem::path> SystemDirectory() const;

    // The Linux path of the Windows path `windowsPath` ("C:\dir\file", also with "/" or a
    // "\\?\" start): the drive's root joined with its folders, each spelled as Wine finds
    // it on disk without regard to case, "." and ".." applied; a trailing separator stays.
    // nullopt for a path without a drive letter or on a drive that dosdevices lacks.
    // Never throws beyond std::bad_alloc.
    std::optional<std::filesystem::path> UnixPathOf(const std::string& windowsPath) const;

    // The Windows path under which programs in the prefix find the Linux path `unixPath`:
    // the drive whose root holds it most closely ("C:\\users\\...", or "Z:\\home\\..." through
    // the root drive), with backslashes; a trailing separator stays. nullopt when no drive
    // holds it. Never throws beyond std::bad_alloc.
    std::optional<std::string> WindowsPathOf(const std::filesystem::path& unixPath) const;

private:
    // The value `value` of the key `key` as the registry file whose index `index` keeps holds
    // it, reading the prefix's file `registryFile` into `index` when first asked; nullopt
    // when it does not.
    std::optional<RegistryValue> StoredValue(std::shared_ptr<const RegistryIndex>& index,
                                             const char* registryFile, const std::string& key,
                                             const std::string& value) const;

    // The answer for the folder value `stored` with a buffer of `bufferBytes`, as
    // ReadMachineFolderValue describes it.
    std::optional<std::string> FolderValueOf(const RegistryValue& stored,
                                             std::size_t bufferBytes) const;

    // The dosdevices entry of drive `letter`.
    std::filesystem::path DosDevice(char letter) const;

    std::filesystem::path m_root;
    std::string m_windowsUser;
    // system.reg and user.reg, indexed when first asked.
    mutable std::shared_ptr<const RegistryIndex> m_machineIndex;
    mutable std::shared_ptr<const RegistryIndex> m_userIndex;
};

}  // namespace wine
