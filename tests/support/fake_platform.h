// A platform whose every answer the test sets. Defaults describe a machine with nothing:
// no registry values, no drives, no documents folder, no desktop user, locale "en-US", no
// system directory, Direct3D 11 present, not under Wine, no processes running. File-system
// answers come from the real platform. Installing it (ScopedFakePlatform) also empties its
// kept documents folder and desktop user, so each test starts from a fresh process's view.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/platform.h"

class FakePlatform : public platform::Platform {
public:
    // Registry: bytes answered for "Install Dir" of the own view (nullopt: missing), the
    // bytes of every other value by hive, view, key and value name, and the buffer size of
    // the last read.
    std::optional<std::string> installDirValue;
    using RegistryName =
        std::tuple<platform::RegistryHive, platform::RegistryView, std::string, std::string>;
    // The values that SetUserStringValue and DeleteUserValue change are among them.
    mutable std::map<RegistryName, std::string> registryValues;
    mutable std::size_t lastRegistryBufferBytes = 0;

    // Changes under HKEY_CURRENT_USER, in order: the key, the value, and the text set (nullopt
    // for a deletion). With `refusal` set, both members throw RegistryWriteError with that
    // message and change nothing, as a machine whose Wine server runs does; with
    // `refusingServer` set too, the refusal's cause is a running server, started by that
    // launcher ("" when that cannot be told).
    struct UserValueChange {
        std::string key;
        std::string value;
        std::optional<std::string> data;
    };
    mutable std::vector<UserValueChange> userValueChanges;
    std::optional<std::string> refusal;
    std::optional<std::string> refusingServer;

    // The Wine prefix folder that the machine answers (the Linux program's view); none.
    std::optional<std::filesystem::path> winePrefixFolder;

    // Drives: letter -> root folder. LogicalDriveMask() is derived from the keys.
    std::map<char, std::filesystem::path> drives;

    std::optional<std::filesystem::path> documentsFolder;
    mutable int documentsQueries = 0;

    // The user whose desktop started the program; none by default.
    std::optional<platform::DesktopUser> desktopUser;

    std::optional<std::string> localeName = std::string("en-US");
    std::optional<std::filesystem::path> systemDirectory;
    bool d3d11 = true;
    bool underWine = false;

    // The processes that RunningProcesses() answers, and how often it was asked. With
    // `processesEndAfter` above 0 they end (the player closes the game) once it was asked
    // that many times: later queries answer none.
    std::vector<platform::RunningProcess> processes;
    int processesEndAfter = 0;
    mutable int processQueries = 0;

    // Library loads: by default the real PE check of the POSIX build decides; a path listed
    // here answers with its error code instead (0 = loads).
    std::map<std::filesystem::path, std::uint32_t> loadErrors;
    mutable int loadCount = 0;

    // Sets the UTF-16LE bytes of `text` (UTF-8) with a terminating NUL as the registry value.
    void SetInstallDirValue(const std::string& text);

    // Sets the UTF-16LE bytes of `text` (UTF-8) with a terminating NUL as the value `name`.
    void SetRegistryText(const RegistryName& name, const std::string& text);

    std::optional<std::string> ReadRegistryValue(platform::RegistryHive hive,
                                                 platform::RegistryView view,
                                                 const std::string& key, const std::string& value,
                                                 std::size_t bufferBytes) const override;
    std::uint32_t LogicalDriveMask() const override;
    std::filesystem::path DriveRoot(char letter) const override;
    std::optional<std::filesystem::path> UserDocumentsFolder() const override;
    std::optional<platform::DesktopUser> DesktopUserOfSession() const override;
    std::optional<std::string> SystemDefaultLocaleName() const override;
    std::optional<std::filesystem::path> SystemDirectory() const override;
    platform::EntryKind LinkStatus(const std::filesystem::path& path) const override;
    bool RemoveEntry(const std::filesystem::path& path) const override;
    bool LibraryExists(const std::filesystem::path& path) const override;
    platform::LoadOutcome TestLoadLibrary(const std::filesystem::path& path) const override;
    bool CanCreateD3D11Device() const override;
    bool RegistryValueExists(platform::RegistryHive hive, platform::RegistryView view,
                             const std::string& key, const std::string& value) const override;
    bool IsWine() const override;
    void SetUserStringValue(const std::string& key, const std::string& value,
                            const std::string& data) override;
    bool DeleteUserValue(const std::string& key, const std::string& value) override;
    std::optional<std::filesystem::path> WinePrefixFolder() const override;
    std::vector<platform::RunningProcess> RunningProcesses() const override;

private:
    // Throws the RegistryWriteError of `refusal` when it is set.
    void ThrowRefusal() const;

    // The bytes set for a value, whatever the buffer; nullopt when none is set.
    std::optional<std::string> StoredValue(platform::RegistryHive hive, platform::RegistryView view,
                                           const std::string& key, const std::string& value) const;
};

// Installs a fake platform for its lifetime, its kept documents folder emptied first.
class ScopedFakePlatform {
public:
    explicit ScopedFakePlatform(FakePlatform& fake);

private:
    std::unique_ptr<platform::ScopedPlatform> m_scope;
};
