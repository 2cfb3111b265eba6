/*
 * Answers the platform interface from fields that a test fills in; several queries also leave a
 * count or a size in mutable members, because they are const. Registry reads and existence checks
 * share StoredValue. The two writers of user values pass ThrowRefusal first, then record the
 * change and alter the same map that later reads search. LinkStatus, RemoveEntry and the loading
 * of unlisted libraries go on to the native platform.
 */
#include "fake_platform.h"

#include "text/registry_text.h"

namespace fs = std::filesystem;

void FakePlatform::SetInstallDirValue(const std::string& text) {
    installDirValue = RegistryTextFromUtf8(text);
}

void FakePlatform::SetRegistryText(const RegistryName& name, const std::string& text) {
    registryValues[name] = RegistryTextFromUtf8(text);
}

std::optional<std::string> FakePlatform::StoredValue(platform::RegistryHive hive,
                                                     platform::RegistryView view,
                                                     const std::string& key,
                                                     const std::string& value) const {
    // Only this exact combination is answered from installDirValue, so an entry for it in
    // registryValues is not consulted. The same key in another view or hive is looked up in the
    // map.
    if (hive == platform::RegistryHive::LocalMachine && view == platform::RegistryView::Own &&
        key == "SOFTWARE\\Maxis\\The Sims 4" && value == "Install Dir") {
        return installDirValue;
    }
    if (auto stored = registryValues.find({hive, view, key, value}); stored != registryValues.end())
        return stored->second;
    return std::nullopt;
}

std::optional<std::string> FakePlatform::ReadRegistryValue(platform::RegistryHive hive,
                                                           platform::RegistryView view,
                                                           const std::string& key,
                                                           const std::string& value,
                                                           std::size_t bufferBytes) const {
    // Recorded before the lookup, so a read that finds nothing also leaves its buffer size.
    lastRegistryBufferBytes = bufferBytes;
    std::optional<std::string> bytes = StoredValue(hive, view, key, value);
    // A value too long for the buffer looks the same as a missing one. "C:\" set as text takes 8
    // bytes with its NUL: a buffer of 8 gets it, one of 7 gets nullopt.
    if (!bytes || bytes->size() > bufferBytes) return std::nullopt;
    return bytes;
}

bool FakePlatform::RegistryValueExists(platform::RegistryHive hive, platform::RegistryView view,
                                       const std::string& key, const std::string& value) const {
    return StoredValue(hive, view, key, value).has_value();
}

std::uint32_t FakePlatform::LogicalDriveMask() const {
    std::uint32_t mask = 0;
    // Bit 0 stands for A, so drives C and E give 4 + 16 = 20. The keys must be capital letters, or
    // the shift goes wrong.
    for (const auto& drive : drives) mask |= 1u << (drive.first - 'A');
    return mask;
}

// Throws std::out_of_range for a letter that is not in `drives`.
fs::path FakePlatform::DriveRoot(char letter) const { return drives.at(letter); }

std::optional<fs::path> FakePlatform::UserDocumentsFolder() const {
    ++documentsQueries;
    return documentsFolder;
}

std::optional<platform::DesktopUser> FakePlatform::DesktopUserOfSession() const {
    return desktopUser;
}

std::optional<std::string> FakePlatform::SystemDefaultLocaleName() const { return localeName; }

std::optional<fs::path> FakePlatform::SystemDirectory() const { return systemDirectory; }

platform::EntryKind FakePlatform::LinkStatus(const fs::path& path) const {
    return platform::Native().LinkStatus(path);
}

bool FakePlatform::RemoveEntry(const fs::path& path) const {
    return platform::Native().RemoveEntry(path);
}

bool FakePlatform::LibraryExists(const fs::path& path) const { return fs::exists(path); }

platform::LoadOutcome FakePlatform::TestLoadLibrary(const fs::path& path) const {
    ++loadCount;
    auto listed = loadErrors.find(path);
    // A path listed with 0 answers {true, 0}, one listed with 126 answers {false, 126}.
    if (listed != loadErrors.end()) return {listed->second == 0, listed->second};
    return platform::Native().TestLoadLibrary(path);
}

bool FakePlatform::CanCreateD3D11Device() const { return d3d11; }

bool FakePlatform::IsWine() const { return underWine; }

void FakePlatform::ThrowRefusal() const {
    // `refusingServer` has no effect without `refusal`; an empty server name still selects the
    // ServerRunning cause.
    if (!refusal) return;
    if (!refusingServer) throw platform::RegistryWriteError(*refusal);
    throw platform::RegistryWriteError(*refusal, platform::RegistryWriteCause::ServerRunning,
                                       *refusingServer);
}

void FakePlatform::SetUserStringValue(const std::string& key, const std::string& value,
                                      const std::string& data) {
    // Must come first, so that a refused change reaches neither the record nor the map.
    ThrowRefusal();
    userValueChanges.push_back({key, value, data});
    registryValues[{platform::RegistryHive::CurrentUser, platform::RegistryView::Own, key, value}] =
        RegistryTextFromUtf8(data);
}

bool FakePlatform::DeleteUserValue(const std::string& key, const std::string& value) {
    ThrowRefusal();
    // A deletion is recorded even when the value was absent; only the return value tells the two
    // apart.
    userValueChanges.push_back({key, value, std::nullopt});
    return registryValues.erase(
               {platform::RegistryHive::CurrentUser, platform::RegistryView::Own, key, value}) > 0;
}

std::optional<fs::path> FakePlatform::WinePrefixFolder() const { return winePrefixFolder; }

std::vector<platform::RunningProcess> FakePlatform::RunningProcesses() const {
    ++processQueries;
    // With processesEndAfter at 2, queries 1 and 2 answer the list and query 3 answers none; at 0
    // the processes never end.
    if (processesEndAfter > 0 && processQueries > processesEndAfter) return {};
    return processes;
}

ScopedFakePlatform::ScopedFakePlatform(FakePlatform& fake)
    : m_scope(std::make_unique<platform::ScopedPlatform>(fake)) {
    fake.ForgetKeptUserAnswers();
}
