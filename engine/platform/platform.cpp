#include "platform/platform.h"

#include "path_text.h"

namespace platform {
namespace {

// The machine of the innermost ScopedPlatform, which wins over an installed one.
const Platform* g_scoped = nullptr;
// The machine that InstallMachine installed last; nullptr for Native().
const Platform* g_installed = nullptr;

// Every machine that InstallMachine installed, kept until exit.
std::vector<std::unique_ptr<Platform>>& InstalledMachines() {
    static std::vector<std::unique_ptr<Platform>> machines;
    return machines;
}

}  // namespace

std::string Platform::WindowsPathText(const std::filesystem::path& path) const {
    return PathText(path);
}

void Platform::SetUserStringValue(const std::string&, const std::string&,
                                  const std::string&) const {
    throw RegistryWriteError("This system has no Windows registry to write.");
}

bool Platform::DeleteUserValue(const std::string&, const std::string&) const {
    throw RegistryWriteError("This system has no Windows registry to write.");
}

std::optional<std::filesystem::path> Platform::WinePrefixFolder() const { return std::nullopt; }

const std::optional<std::filesystem::path>& Platform::KeptUserDocumentsFolder() const {
    if (!m_documentsFolder) m_documentsFolder = UserDocumentsFolder();
    return m_documentsFolder;
}

std::optional<DesktopUser> Platform::DesktopUserOfSession() const { return std::nullopt; }

const std::optional<DesktopUser>& Platform::KeptDesktopUser() const {
    if (!m_desktopUser) m_desktopUser = DesktopUserOfSession();
    return m_desktopUser;
}

void Platform::ForgetUserDocumentsFolder() const {
    m_documentsFolder.reset();
    m_desktopUser.reset();
}

const Platform& Current() {
    if (g_scoped) return *g_scoped;
    return g_installed ? *g_installed : Native();
}

void InstallMachine(std::unique_ptr<Platform> machine) {
    InstalledMachines().push_back(std::move(machine));
    g_installed = InstalledMachines().back().get();
}

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_scoped) {
    g_scoped = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_scoped = m_previous; }

}  // namespace platform
