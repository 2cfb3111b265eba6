#include "platform/platform.h"

#include "text.h"

namespace platform {
namespace {

// The machine that Current() answers with; nullptr for Native().
const Platform* g_current = nullptr;

// Every machine that InstallMachine installed, kept until exit.
std::vector<std::unique_ptr<Platform>>& InstalledMachines() {
    static std::vector<std::unique_ptr<Platform>> machines;
    return machines;
}

}  // namespace

std::string Platform::WindowsPathText(const std::filesystem::path& path) const {
    return PathText(path);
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

const Platform& Current() { return g_current ? *g_current : Native(); }

void InstallMachine(std::unique_ptr<Platform> machine) {
    InstalledMachines().push_back(std::move(machine));
    g_current = InstalledMachines().back().get();
}

ScopedPlatform::ScopedPlatform(const Platform& replacement) : m_previous(g_current) {
    g_current = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_current = m_previous; }

}  // namespace platform
