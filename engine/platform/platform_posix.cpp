// The platform on Linux and other POSIX systems. When the game runs under Wine or Proton,
// its prefix is the Windows machine and answers the registry, the drives and the folders.
// Without a prefix no Windows machine answers: there is no registry and there are no
// drives. Either way a library "loads" when it is a DLL that Windows' loader would accept
// on an x86-64 machine.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/platform.h"
#include "platform/prefix_choice.h"
#include "platform/processes.h"
#include "wine/case_fold.h"
#include "wine/pe_image.h"
#include "wine/posix_system.h"
#include "wine/prefix_candidates.h"
#include "wine/steam_libraries.h"
#include "wine/wine_prefix.h"
#include "wine/wine_registry.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using wine::EnvironmentValue;
using wine::WinePrefix;

// The game's Wine prefix: the one the run chose (UsePrefix), else the one the environment
// names now. Never throws beyond std::bad_alloc.
std::optional<WinePrefix> GamePrefix() { return WinePrefix::Locate(GameSteamAppId()); }

// The Windows error codes that Wine's loader gives for the same files.
constexpr std::uint32_t ErrorModNotFound = 126;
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
    std::ifstream file(config);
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

// The library file that Windows' loader would open for `path`: in a prefix Wine matches the
// file name without regard to case; outside one the name is taken as it is.
fs::path LibraryFile(const fs::path& path) {
    return GamePrefix() ? wine::WithFinalNameIgnoringCase(path) : path;
}

class PosixPlatform : public Platform {
public:
    std::optional<std::string> ReadRegistryValue(RegistryHive hive, RegistryView view,
                                                 const std::string& key, const std::string& value,
                                                 std::size_t bufferBytes) const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        // A prefix has one user, whose hive is HKEY_CURRENT_USER: no desktop user of another
        // account ever asks for a hive under HKEY_USERS.
        if (!prefix || hive == RegistryHive::Users) return std::nullopt;
        // The user's hive has no key of its own for 32-bit programs.
        if (hive == RegistryHive::CurrentUser)
            return prefix->ReadUserFolderValue(key, value, bufferBytes);
        const std::string viewKey =
            view == RegistryView::Bits32 ? wine::MachineKeyIn32BitView(key) : key;
        return prefix->ReadMachineFolderValue(viewKey, value, bufferBytes);
    }

    std::uint32_t LogicalDriveMask() const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        return prefix ? prefix->DriveMask() : 0;
    }

    fs::path DriveRoot(char letter) const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        return prefix ? prefix->DriveRoot(letter) : fs::path("/");
    }

    std::optional<fs::path> UserDocumentsFolder() const override {
        if (const std::optional<WinePrefix> prefix = GamePrefix()) return prefix->DocumentsFolder();
        const std::string home = EnvironmentValue("HOME");
        if (home.empty()) return std::nullopt;
        if (auto configured = ConfiguredDocumentsDir(home)) return configured;
        return fs::path(home) / "Documents";
    }

    std::optional<std::string> SystemDefaultLocaleName() const override {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const std::string value = EnvironmentValue(variable);
            if (!value.empty()) return WindowsLocaleName(value);
        }
        return WindowsLocaleName("");
    }

    std::optional<fs::path> SystemDirectory() const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        if (!prefix) return std::nullopt;
        return prefix->SystemDirectory();
    }

    EntryKind LinkStatus(const fs::path& path) const override {
        const EntryKind kind = KindOf(fs::symlink_status(path));
        if (kind == EntryKind::Directory && IsMountPoint(path)) return EntryKind::Link;
        return kind;
    }

    bool RemoveEntry(const fs::path& path) const override { return fs::remove(path); }

    bool LibraryExists(const fs::path& path) const override {
        return LinkStatus(LibraryFile(path)) != EntryKind::NotFound;
    }

    LoadOutcome TestLoadLibrary(const fs::path& path) const override {
        const fs::path file = LibraryFile(path);
        std::error_code error;
        const fs::file_status status = fs::status(file, error);
        // Wine's loader, like Windows', is denied a folder.
        if (fs::is_directory(status)) return {false, ErrorAccessDenied};
        if (!fs::is_regular_file(status)) return {false, ErrorModNotFound};
        std::ifstream image(file, std::ios::binary);
        if (!image) return {false, errno == EACCES ? ErrorAccessDenied : ErrorModNotFound};
        if (!wine::IsX64DllImage(image)) return {false, ErrorBadExeFormat};
        return {true, 0};
    }

    bool CanCreateD3D11Device() const override { return true; }

    bool GameRunsUnderWine() const override { return GamePrefix().has_value(); }

    std::optional<fs::path> ProtonSteamAppsLacking(const std::string& key,
                                                   const std::string& value) const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        if (!prefix || prefix->HasMachineValue(key, value)) return std::nullopt;
        return wine::SteamAppsOfProtonPrefix(prefix->Root());
    }

    std::vector<RunningProcess> RunningProcesses() const override { return ListRunningProcesses(); }

    bool EnvironmentNamesPrefix() const override { return EnvironmentPrefix().has_value(); }

    std::vector<wine::PrefixCandidate> CandidatePrefixes(
        const std::string& steamAppId, const std::vector<fs::path>& namedFolders) const override {
        return platform::CandidatePrefixes(steamAppId, namedFolders);
    }

    std::optional<fs::path> PrefixHolding(const fs::path& folder,
                                          const std::string& steamAppId) const override {
        return wine::PrefixHoldingFolder(folder, steamAppId);
    }

    bool IsPrefixInUse(const fs::path& root) const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        return prefix && wine::SameFolder(prefix->Root(), root);
    }

    void UsePrefix(const std::optional<fs::path>& root) const override { WinePrefix::Use(root); }

    std::string WindowsPathText(const fs::path& path) const override {
        const std::optional<WinePrefix> prefix = GamePrefix();
        std::optional<std::string> windowsPath =
            prefix ? prefix->WindowsPathOf(path) : std::nullopt;
        return windowsPath ? *windowsPath : Platform::WindowsPathText(path);
    }
};

}  // namespace

const Platform& Native() {
    static const PosixPlatform posix;
    return posix;
}

}  // namespace platform
