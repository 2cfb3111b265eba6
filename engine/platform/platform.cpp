#include "platform/platform.h"

#include "text/path_text.h"

namespace platform {
namespace {

// The machine of the innermost ScopedPlatform, which wins over an installed one.
Platform* g_scoped = nullptr;
// The machine that InstallMachine installed last; empty for Native().
std::shared_ptr<Platform>& InstalledMachine() {
    static std::shared_ptr<Platform> machine;
    return machine;
}

// A machine that the caller owns, answered without taking it over.
std::shared_ptr<Platform> Unowned(Platform& machine) {
    return std::shared_ptr<Platform>(std::shared_ptr<Platform>(), &machine);
}

}  // namespace

std::string Platform::WindowsPathText(const std::filesystem::path& path) const {
    return PathText(path);
}

void Platform::SetUserStringValue(const std::string&, const std::string&, const std::string&) {
    throw RegistryWriteError("This system has no Windows registry to write.");
}

bool Platform::DeleteUserValue(const std::string&, const std::string&) {
    throw RegistryWriteError("This system has no Windows registry to write.");
}

std::optional<std::filesystem::path> Platform::WinePrefixFolder() const { return std::nullopt; }

std::optional<std::filesystem::path> Platform::HostPath(const std::string& windowsPath) const {
    const std::optional<char> drive = DriveLetterOf(windowsPath);
    if (!drive) return TextPath(windowsPath);
    const char letter = *drive;
    if ((LogicalDriveMask() & (1u << (letter - 'A'))) == 0) return TextPath(windowsPath);
    std::filesystem::path path = DriveRoot(letter);
    std::string part;
    for (char c : windowsPath.substr(2) + '\\') {
        if (c != '\\' && c != '/') {
            part.push_back(c);
        } else if (!part.empty()) {
            path /= TextPath(part);
            part.clear();
        }
    }
    return path;
}

std::optional<std::filesystem::path> Platform::KeptUserDocumentsFolder() {
    if (!m_documentsFolder) m_documentsFolder = UserDocumentsFolder();
    return m_documentsFolder;
}

std::optional<DesktopUser> Platform::DesktopUserOfSession() const { return std::nullopt; }

std::optional<DesktopUser> Platform::KeptDesktopUser() {
    if (!m_desktopUser) m_desktopUser = DesktopUserOfSession();
    return m_desktopUser;
}

void Platform::ForgetKeptUserAnswers() {
    m_documentsFolder.reset();
    m_desktopUser.reset();
}

std::shared_ptr<Platform> Current() {
    if (g_scoped) return Unowned(*g_scoped);
    const std::shared_ptr<Platform>& installed = InstalledMachine();
    return installed ? installed : Unowned(Native());
}

void InstallMachine(std::shared_ptr<Platform> machine) { InstalledMachine() = std::move(machine); }

ScopedPlatform::ScopedPlatform(Platform& replacement) : m_previous(g_scoped) {
    g_scoped = &replacement;
}

ScopedPlatform::~ScopedPlatform() { g_scoped = m_previous; }

}  // namespace platform
