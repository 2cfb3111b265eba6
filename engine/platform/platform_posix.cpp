// The POSIX system itself as the machine: without a prefix no Windows machine answers, so
// there is no registry and there are no drives. A library "loads" when it is a DLL that
// Windows' loader would accept on an x86-64 machine.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/pe_image.h"
#include "platform/posix_machine.h"
#include "platform/posix_system.h"
#include "platform/processes.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The Windows error codes that Wine's loader gives for the same files.
constexpr std::uint32_t ErrorModNotFound = 126;
// user-dirs.dirs holds a dozen short lines; anything larger is no such file.
constexpr std::uintmax_t MaxUserDirsBytes = 64 * 1024;
constexpr std::uint32_t ErrorBadExeFormat = 193;
constexpr std::uint32_t ErrorAccessDenied = 5;

// "de_DE.UTF-8@euro" -> "de-DE"; "C", "POSIX" and nothing -> "en-US".
std::string WindowsLocaleName(std::string posixName) {
    posixName = posixName.substr(0, posixName.find_first_of(".@"));
    if (posixName.empty() || posixName == "C" || posixName == "POSIX") return "en-US";
    for (char& c : posixName) {
        if (c == '_') c = '-';
    }
    return posixName;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs, with $HOME expanded, if set there.
std::optional<fs::path> ConfiguredDocumentsDir(const std::string& home) {
    const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    const fs::path config =
        (configHome.empty() ? fs::path(home) / ".config" : fs::path(configHome)) / "user-dirs.dirs";
    std::istringstream file(ReadWholeFile(config, MaxUserDirsBytes).value_or(std::string()));
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line)) {
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size(), line.rfind('"') - key.size());
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (!value.empty() && value[0] == '/') return fs::path(value);
    }
    return std::nullopt;
}

EntryKind KindOf(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::not_found: return EntryKind::NotFound;
        case fs::file_type::directory: return EntryKind::Directory;
        case fs::file_type::symlink: return EntryKind::Link;
        default: return EntryKind::File;
    }
}

[[noreturn]] void ThrowMountQueryError(const fs::path& path) {
    throw fs::filesystem_error("cannot tell whether a folder is a mount point", path,
                               std::error_code(errno, std::generic_category()));
}

// Whether the folder at `path` is where a file system, or a bind mount of a folder, is
// mounted. Such a folder is treated as a link, as Windows treats a mount point, so that
// nothing descends into it. The kernel says so itself (Linux 5.8 and later); an older one is
// asked whether the folder's device differs from its parent's, which misses a bind mount
// from the same file system. Throws std::filesystem::filesystem_error when neither answers.
bool IsMountPoint(const fs::path& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &status) == 0 &&
        (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    }
    struct stat folder {
    }, parent{};
    if (::lstat(path.c_str(), &folder) != 0) ThrowMountQueryError(path);
    if (::stat((path / "..").c_str(), &parent) != 0) ThrowMountQueryError(path);
    return folder.st_dev != parent.st_dev;
}

}  // namespace

std::optional<std::string> PosixMachine::ReadRegistryValue(RegistryHive, RegistryView,
                                                           const std::string&, const std::string&,
                                                           std::size_t) const {
    return std::nullopt;
}

bool PosixMachine::RegistryValueExists(RegistryHive, RegistryView, const std::string&,
                                       const std::string&) const {
    return false;
}

std::uint32_t PosixMachine::LogicalDriveMask() const { return 0; }

fs::path PosixMachine::DriveRoot(char) const { return fs::path("/"); }

std::optional<fs::path> PosixMachine::UserDocumentsFolder() const {
    const std::string home = EnvironmentValue("HOME");
    if (home.empty()) return std::nullopt;
    if (auto configured = ConfiguredDocumentsDir(home)) return configured;
    return fs::path(home) / "Documents";
}

std::optional<std::string> PosixMachine::SystemDefaultLocaleName() const {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = EnvironmentValue(variable);
        if (!value.empty()) return WindowsLocaleName(value);
    }
    return WindowsLocaleName("");
}

std::optional<fs::path> PosixMachine::SystemDirectory() const { return std::nullopt; }

EntryKind PosixMachine::LinkStatus(const fs::path& path) const {
    const EntryKind kind = KindOf(fs::symlink_status(path));
    if (kind == EntryKind::Directory && IsMountPoint(path)) return EntryKind::Link;
    return kind;
}

bool PosixMachine::RemoveEntry(const fs::path& path) const { return fs::remove(path); }

bool PosixMachine::LibraryExists(const fs::path& path) const {
    return LinkStatus(path) != EntryKind::NotFound;
}

LoadOutcome PosixMachine::TestLoadLibrary(const fs::path& path) const {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Wine's loader, like Windows', is denied a folder.
    if (fs::is_directory(status)) return {false, ErrorAccessDenied};
    if (!fs::is_regular_file(status)) return {false, ErrorModNotFound};
    std::ifstream image(path, std::ios::binary);
    if (!image) return {false, errno == EACCES ? ErrorAccessDenied : ErrorModNotFound};
    if (!IsX64DllImage(image)) return {false, ErrorBadExeFormat};
    return {true, 0};
}

bool PosixMachine::CanCreateD3D11Device() const { return true; }

bool PosixMachine::IsWine() const { return false; }

std::vector<RunningProcess> PosixMachine::RunningProcesses() const {
    return ListRunningProcesses();
}

std::optional<std::string> Platform::EnvironmentVariable(const std::string& name) const {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

// In a Wine prefix the text files are read by Windows programs: they get Windows' line end.
const char* Platform::TextLineEnd() const { return IsWine() ? "\r\n" : "\n"; }

Platform& Native() {
    static PosixMachine posix;
    return posix;
}

}  // namespace platform
