// The POSIX system itself as the engine's machine, without a Wine prefix: no registry, no
// drives, the player's own documents folder. Its answers about the host (the file system,
// the locale, the processes, a DLL's image) are the same with a prefix, so the Wine layer's
// machine builds on it.
#pragma once

#include "platform/platform.h"

namespace platform {

class PosixMachine : public Platform {
public:
    // No registry: nullopt. Never throws.
    std::optional<std::string> ReadRegistryValue(RegistryHive hive, RegistryView view,
                                                 const std::string& key, const std::string& value,
                                                 std::size_t bufferBytes) const override;
    // No registry: false. Never throws.
    bool RegistryValueExists(RegistryHive hive, RegistryView view, const std::string& key,
                             const std::string& value) const override;
    // No drives: 0. Never throws.
    std::uint32_t LogicalDriveMask() const override;
    // "/", never asked for without drives. Never throws.
    std::filesystem::path DriveRoot(char letter) const override;
    // XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents; nullopt without HOME.
    std::optional<std::filesystem::path> UserDocumentsFolder() const override;
    // LC_ALL, LC_MESSAGES or LANG in Windows form ("de_DE.UTF-8" -> "de-DE"); "en-US" for
    // "C", "POSIX" and none.
    std::optional<std::string> SystemDefaultLocaleName() const override;
    // No Windows system directory: nullopt.
    std::optional<std::filesystem::path> SystemDirectory() const override;
    // A mount point answers Link, as on Windows.
    EntryKind LinkStatus(const std::filesystem::path& path) const override;
    bool RemoveEntry(const std::filesystem::path& path) const override;
    // The name as it is: outside a prefix no loader matches names without regard to case.
    bool LibraryExists(const std::filesystem::path& path) const override;
    // Loads when the file is a DLL that Windows' loader would accept on an x86-64 machine,
    // with Wine's error codes otherwise.
    LoadOutcome TestLoadLibrary(const std::filesystem::path& path) const override;
    // Wine translates Direct3D 11 for every game: true.
    bool CanCreateD3D11Device() const override;
    bool IsWine() const override;
    // From /proc.
    std::vector<RunningProcess> RunningProcesses() const override;
};

}  // namespace platform
