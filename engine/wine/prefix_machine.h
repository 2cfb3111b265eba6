// A Wine or Proton prefix as the Windows machine that the game runs on, read from the
// prefix's files: the registry, the drives, the documents folder and system32 of one prefix,
// with the host's own answers (the file system, the locale, the processes) shared with the
// system without a prefix.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/posix_machine.h"
#include "wine/wine_prefix.h"

namespace wine {

class PrefixMachine : public platform::PosixMachine {
public:
    // The machine of `prefix`. Never throws beyond std::bad_alloc.
    explicit PrefixMachine(WinePrefix prefix);

    // The machine of the prefix at `root`, with the user Wine gives it (WinePrefix::At).
    // Never throws beyond std::bad_alloc.
    static std::unique_ptr<PrefixMachine> At(const std::filesystem::path& root);

    const WinePrefix& Prefix() const { return m_prefix; }

    // The data as system.reg or user.reg stores it.
    std::optional<std::string> ReadRegistryValue(platform::RegistryHive hive,
                                                 platform::RegistryView view,
                                                 const std::string& key, const std::string& value,
                                                 std::size_t bufferBytes) const override;
    bool RegistryValueExists(platform::RegistryHive hive, platform::RegistryView view,
                             const std::string& key, const std::string& value) const override;
    // Edits the prefix's user.reg while no Wine server serves the prefix
    // (SetUserRegistryString, DeleteUserRegistryValue), with the index read for the questions
    // before when the file is unchanged; later reads answer the edited file.
    void SetUserStringValue(const std::string& key, const std::string& value,
                            const std::string& data) override;
    bool DeleteUserValue(const std::string& key, const std::string& value) override;
    // The drives of dosdevices.
    std::uint32_t LogicalDriveMask() const override;
    std::filesystem::path DriveRoot(char letter) const override;
    // The player's documents folder by the prefix's own registry and users (WinePrefix).
    std::optional<std::filesystem::path> UserDocumentsFolder() const override;
    // C:\windows\system32.
    std::optional<std::filesystem::path> SystemDirectory() const override;
    // File names matched without regard to case, as Wine's loader matches them.
    bool LibraryExists(const std::filesystem::path& path) const override;
    platform::LoadOutcome TestLoadLibrary(const std::filesystem::path& path) const override;
    // Through the prefix's drives (WinePrefix::UnixPathOf).
    std::optional<std::filesystem::path> HostPath(const std::string& windowsPath) const override;
    // The DOS path through the prefix's drives.
    std::string WindowsPathText(const std::filesystem::path& path) const override;
    bool IsWine() const override;
    std::optional<std::filesystem::path> WinePrefixFolder() const override;

private:
    WinePrefix m_prefix;
};

}  // namespace wine
