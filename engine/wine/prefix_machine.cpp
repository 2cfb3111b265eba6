/*
 * Answers questions about a Windows machine from one Wine prefix, whose WinePrefix is the only
 * state held here. Registry, drive and folder lookups go straight to it, while library checks
 * adjust the path and then use the host's PosixMachine. Edits go to the user.reg functions
 * together with the index already read, which is dropped afterwards so that the next lookup sees
 * the edited file.
 */
#include "wine/prefix_machine.h"

#include "wine/case_fold.h"
#include "wine/user_registry_edit.h"
#include "wine/wine_registry.h"

namespace fs = std::filesystem;

namespace wine {

PrefixMachine::PrefixMachine(WinePrefix prefix) : m_prefix(std::move(prefix)) {}

std::unique_ptr<PrefixMachine> PrefixMachine::At(const fs::path& root) {
    return std::make_unique<PrefixMachine>(WinePrefix::At(root));
}

std::optional<std::string> PrefixMachine::ReadRegistryValue(platform::RegistryHive hive,
                                                            platform::RegistryView view,
                                                            const std::string& key,
                                                            const std::string& value,
                                                            std::size_t bufferBytes) const {
    // A prefix has one user, whose hive is HKEY_CURRENT_USER: no desktop user of another
    // account ever asks for a hive under HKEY_USERS.
    if (hive == platform::RegistryHive::Users) return std::nullopt;
    // The user's hive has no key of its own for 32-bit programs.
    if (hive == platform::RegistryHive::CurrentUser)
        return m_prefix.ReadUserValue(key, value, bufferBytes);
    // Only the machine's hive keeps separate keys for 32-bit programs, so the key is mapped here,
    // after the user's hive has been answered.
    const std::string viewKey =
        view == platform::RegistryView::Bits32 ? MachineKeyIn32BitView(key) : key;
    return m_prefix.ReadMachineValue(viewKey, value, bufferBytes);
}

// Chooses hive and view exactly as ReadRegistryValue does, so both ask about the same key; change
// the two together.
bool PrefixMachine::RegistryValueExists(platform::RegistryHive hive, platform::RegistryView view,
                                        const std::string& key, const std::string& value) const {
    if (hive == platform::RegistryHive::Users) return false;
    if (hive == platform::RegistryHive::CurrentUser) return m_prefix.HasUserValue(key, value);
    const std::string viewKey =
        view == platform::RegistryView::Bits32 ? MachineKeyIn32BitView(key) : key;
    return m_prefix.HasMachineValue(viewKey, value);
}

void PrefixMachine::SetUserStringValue(const std::string& key, const std::string& value,
                                       const std::string& data) {
    // The index read earlier spares parsing user.reg again; the edit uses it only while the file's
    // stamp still matches. Throws RegistryWriteError when a server serves the prefix or the file
    // cannot be edited.
    SetUserRegistryString(m_prefix.Root(), key, value, data, m_prefix.UserRegistryRead());
    m_prefix.ForgetUserRegistry();
}

bool PrefixMachine::DeleteUserValue(const std::string& key, const std::string& value) {
    const bool deleted =
        DeleteUserRegistryValue(m_prefix.Root(), key, value, m_prefix.UserRegistryRead());
    // Dropped even when nothing was deleted: the result tells whether the value was there, not
    // whether the index is still current.
    m_prefix.ForgetUserRegistry();
    return deleted;
}

std::uint32_t PrefixMachine::LogicalDriveMask() const { return m_prefix.DriveMask(); }

fs::path PrefixMachine::DriveRoot(char letter) const { return m_prefix.DriveRoot(letter); }

std::optional<fs::path> PrefixMachine::UserDocumentsFolder() const {
    return m_prefix.DocumentsFolder();
}

std::optional<fs::path> PrefixMachine::SystemDirectory() const {
    return m_prefix.SystemDirectory();
}

bool PrefixMachine::LibraryExists(const fs::path& path) const {
    // The host's file system may tell d3d11.dll from D3D11.dll, so the name is matched to the file
    // on disk before the host's check.
    return PosixMachine::LibraryExists(WithFinalNameIgnoringCase(path));
}

platform::LoadOutcome PrefixMachine::TestLoadLibrary(const fs::path& path) const {
    // Takes the same name matching as LibraryExists, so both judge the same file.
    return PosixMachine::TestLoadLibrary(WithFinalNameIgnoringCase(path));
}

std::optional<fs::path> PrefixMachine::HostPath(const std::string& windowsPath) const {
    return m_prefix.UnixPathOf(windowsPath);
}

std::string PrefixMachine::WindowsPathText(const fs::path& path) const {
    const std::optional<std::string> windowsPath = m_prefix.WindowsPathOf(path);
    // A path that no drive of the prefix reaches has no DOS form, so the host's own text stands in
    // and the caller always gets something to show.
    return windowsPath ? *windowsPath : PosixMachine::WindowsPathText(path);
}

bool PrefixMachine::IsWine() const { return true; }

std::optional<fs::path> PrefixMachine::WinePrefixFolder() const { return m_prefix.Root(); }

}  // namespace wine
