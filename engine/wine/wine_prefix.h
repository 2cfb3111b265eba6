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

#include "platform/posix_system.h"

namespace wine {

struct RegistryValue;
class RegistryIndex;
struct StampedIndex;

class WinePrefix {
public:
    // The prefix at `root`, whose player is the Windows user `windowsUser` (the folder name
    // under C:\users). Never throws beyond std::bad_alloc.
    WinePrefix(std::filesystem::path root, std::string windowsUser);

    // The prefix at `root` with the user that the prefix itself names (WindowsUser), found
    // when first asked. Never throws beyond std::bad_alloc.
    static WinePrefix At(const std::filesystem::path& root);

    const std::filesystem::path& Root() const { return m_root; }

    // The Windows user of the prefix: the one given, else, in this order, the user folder
    // (C:\users\<user>) that the player's documents folder lies in by user.reg's "Shell
    // Folders", which Wine rewrites for the user it runs as; the one folder under C:\users
    // other than Public and Windows' shared profiles; "steamuser" in a Proton prefix of
    // Steam's (Proton's Wine names every user so); the login name. Never throws beyond
    // std::bad_alloc.
    const std::string& WindowsUser() const;

    // RegQueryValueExW's answer for a value under HKEY_LOCAL_MACHINE with a buffer of
    // `bufferBytes`: the data bytes as system.reg stores them (text as UTF-16LE with its
    // terminating NUL); nullopt when the value is missing or needs more than `bufferBytes`.
    // Never throws beyond std::bad_alloc.
    std::optional<std::string> ReadMachineValue(const std::string& key, const std::string& value,
                                                std::size_t bufferBytes) const;

    // Whether system.reg holds the value `value` under the HKEY_LOCAL_MACHINE key `key`,
    // whatever its data. Never throws beyond std::bad_alloc.
    bool HasMachineValue(const std::string& key, const std::string& value) const;

    // As HasMachineValue, for user.reg and HKEY_CURRENT_USER. Never throws beyond
    // std::bad_alloc.
    bool HasUserValue(const std::string& key, const std::string& value) const;

    // As ReadMachineValue, for a value under HKEY_CURRENT_USER, which the prefix keeps in
    // user.reg; nothing stands in for a missing value. Never throws beyond std::bad_alloc.
    std::optional<std::string> ReadUserValue(const std::string& key, const std::string& value,
                                             std::size_t bufferBytes) const;

    // Drops the copy of user.reg read so far, so that the next question reads the file again,
    // as changed since. Never throws.
    void ForgetUserRegistry() {
        m_userIndex.reset();
        m_userStamp.reset();
    }

    // The index of user.reg read so far, with the stamp of the file it was read from; nullopt
    // before the first question or when the file was not there. Never throws.
    std::optional<StampedIndex> UserRegistryRead() const;

    // The drives that dosdevices holds and that lead somewhere, as GetLogicalDrives' bit
    // mask (bit n for 'A' + n). Never throws.
    std::uint32_t DriveMask() const;

    // The root folder of drive `letter` ('A'..'Z'): the target of its dosdevices link,
    // ending with a separator. Never throws beyond std::bad_alloc.
    std::filesystem::path DriveRoot(char letter) const;

    // The player's documents folder, as SHGetFolderPath(CSIDL_PERSONAL) finds it in the prefix:
    // the "Personal" value of user.reg's "User Shell Folders" (with %USERPROFILE% expanded to
    // C:\users\<WindowsUser> in an expandable value), which Windows reads first, else the one
    // of "Shell Folders", else C:\users\<WindowsUser>\Documents; each through the prefix's
    // drives, so it may lie on another drive or outside the prefix. A value that is no text,
    // names no drive or a drive the prefix lacks is passed over. nullopt when the folder found
    // is not a folder (following links). Never throws beyond std::bad_alloc.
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
                                             std::optional<platform::FileStamp>& stamp,
                                             const char* registryFile, const std::string& key,
                                             const std::string& value) const;

    // The dosdevices entry of drive `letter`.
    std::filesystem::path DosDevice(char letter) const;

    // The Windows user that the prefix's own files name, as WindowsUser describes it.
    std::string UserOfPrefix() const;

    // The Linux folder of the "Personal" value under the user.reg key `key`, %USERPROFILE%
    // expanded in an expandable value; nullopt when the value is missing or unusable.
    std::optional<std::filesystem::path> PersonalFolderIn(const std::string& key) const;

    std::filesystem::path m_root;
    // Empty until first asked when the prefix names its user itself.
    mutable std::optional<std::string> m_windowsUser;
    // system.reg and user.reg, indexed when first asked.
    mutable std::shared_ptr<const RegistryIndex> m_machineIndex;
    mutable std::shared_ptr<const RegistryIndex> m_userIndex;
    // The stamps of the files when they were read.
    mutable std::optional<platform::FileStamp> m_machineStamp;
    mutable std::optional<platform::FileStamp> m_userStamp;
};

}  // namespace wine
