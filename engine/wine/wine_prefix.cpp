#include "wine/wine_prefix.h"

#include <algorithm>

#include <system_error>
#include <vector>

#include "wine/case_fold.h"
#include "platform/posix_system.h"
#include "wine/wine_registry.h"
#include "text/ascii_case.h"
#include "text/path_text.h"
#include "text/registry_text.h"
#include "steam/libraries.h"
#include "text/whole_file.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// Proton names the player of every prefix so, whatever the login name.
const char* const ProtonUser = "steamuser";
// Where Windows keeps the player's folders: "User Shell Folders" as set, with variables;
// "Shell Folders" as expanded for the user who last ran the prefix.
const char* const UserShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const char* const ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const DocumentsValue = "Personal";
const char* const UserProfileVariable = "%USERPROFILE%";
// The folders under C:\users that belong to no one user: Wine's Public, and the profiles a
// copied Windows installation brings.
const char* const SharedProfiles[] = {"Public", "Default", "Default User", "All Users"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The Windows path without a "\\?\" or "\??\" start, which only asks Windows not to
// rewrite the path.
std::string WithoutVerbatimStart(const std::string& path) {
    for (const char* start : {"\\\\?\\", "\\??\\"}) {
        if (path.rfind(start, 0) == 0) return path.substr(4);
    }
    return path;
}

// The folder names of a path below its drive, with "." and ".." applied as Windows
// applies them before it asks the file system.
std::vector<std::string> FolderParts(const std::string& belowDrive) {
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= belowDrive.size(); ++i) {
        if (i < belowDrive.size() && !IsSeparator(belowDrive[i])) {
            part.push_back(belowDrive[i]);
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    }
    return parts;
}

// The data of `stored` as a buffer of `bufferBytes` receives it: nullopt when it does not fit.
std::optional<std::string> DataWithin(const std::optional<RegistryValue>& stored,
                                      std::size_t bufferBytes) {
    if (!stored || stored->data.size() > bufferBytes) return std::nullopt;
    return stored->data;
}

// The text up to its first NUL that Windows' callers read from a value's data.
std::optional<std::string> TextOfValue(const std::string& data) {
    try {
        return Utf8FromRegistryText(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// `text` with each %USERPROFILE% (in any case) replaced by `profile`, as Windows expands an
// expandable value.
std::string WithUserProfile(std::string text, const std::string& profile) {
    const std::string variable = UserProfileVariable;
    for (std::size_t at = 0; at + variable.size() <= text.size();) {
        if (!SameNameIgnoringCase(text.substr(at, variable.size()), variable)) {
            ++at;
            continue;
        }
        text.replace(at, variable.size(), profile);
        at += profile.size();
    }
    return text;
}

bool IsSharedProfile(const std::string& name) {
    return std::any_of(std::begin(SharedProfiles), std::end(SharedProfiles),
                       [&](const char* shared) { return SameNameIgnoringCase(name, shared); });
}

// The user whose folder C:\users\<user> holds the Windows path `windowsPath`; nullopt for a
// path elsewhere or in a shared profile.
std::optional<std::string> UserOfWindowsPath(const std::string& windowsPath) {
    const std::string path = WithoutVerbatimStart(windowsPath);
    if (DriveLetterOf(path) != 'C') return std::nullopt;
    const std::vector<std::string> parts = FolderParts(path.substr(2));
    if (parts.size() < 2 || !SameNameIgnoringCase(parts[0], "users") || IsSharedProfile(parts[1]))
        return std::nullopt;
    return parts[1];
}

// The one folder in `users` that is no shared profile; nullopt when there is none or more.
std::optional<std::string> OnlyUserFolderIn(const fs::path& users) {
    std::optional<std::string> only;
    std::error_code error;
    for (fs::directory_iterator it(users, error), end; !error && it != end; it.increment(error)) {
        const std::string name = PathText(it->path().filename());
        if (IsSharedProfile(name) || !platform::IsDirectory(it->path())) continue;
        if (only) return std::nullopt;
        only = name;
    }
    return only;
}

}  // namespace

WinePrefix::WinePrefix(fs::path root, std::string windowsUser)
    : m_root(std::move(root)), m_windowsUser(std::move(windowsUser)) {}

WinePrefix WinePrefix::At(const fs::path& root) {
    WinePrefix prefix(root, std::string());
    prefix.m_windowsUser.reset();
    return prefix;
}

const std::string& WinePrefix::WindowsUser() const {
    if (!m_windowsUser) m_windowsUser = UserOfPrefix();
    return *m_windowsUser;
}

std::string WinePrefix::UserOfPrefix() const {
    const std::optional<RegistryValue> documents = StoredValue(
        m_userIndex, m_userStamp, UserRegistryFileName, ShellFoldersKey, DocumentsValue);
    if (documents && documents->type == RegSz) {
        if (const std::optional<std::string> text = TextOfValue(documents->data)) {
            if (std::optional<std::string> user = UserOfWindowsPath(*text)) return *user;
        }
    }
    if (const std::optional<fs::path> users = UnixPathOf("C:\\users")) {
        if (std::optional<std::string> user = OnlyUserFolderIn(*users)) return *user;
    }
    return steam::SteamAppsOfProtonPrefix(m_root) ? ProtonUser : platform::LoginName();
}

std::optional<std::string> WinePrefix::ReadMachineValue(const std::string& key,
                                                        const std::string& value,
                                                        std::size_t bufferBytes) const {
    return DataWithin(
        StoredValue(m_machineIndex, m_machineStamp, MachineRegistryFileName, key, value),
        bufferBytes);
}

bool WinePrefix::HasMachineValue(const std::string& key, const std::string& value) const {
    return StoredValue(m_machineIndex, m_machineStamp, MachineRegistryFileName, key, value)
        .has_value();
}

bool WinePrefix::HasUserValue(const std::string& key, const std::string& value) const {
    return StoredValue(m_userIndex, m_userStamp, UserRegistryFileName, key, value).has_value();
}

std::optional<std::string> WinePrefix::ReadUserValue(const std::string& key,
                                                     const std::string& value,
                                                     std::size_t bufferBytes) const {
    return DataWithin(StoredValue(m_userIndex, m_userStamp, UserRegistryFileName, key, value),
                      bufferBytes);
}

std::optional<RegistryValue> WinePrefix::StoredValue(std::shared_ptr<const RegistryIndex>& index,
                                                     std::optional<platform::FileStamp>& stamp,
                                                     const char* registryFile,
                                                     const std::string& key,
                                                     const std::string& value) const {
    // A missing, unreadable or oversized file is an empty registry.
    if (!index) {
        // Before the read: a change while it reads gives another stamp later.
        stamp = platform::StampOf(m_root / registryFile);
        index = std::make_shared<const RegistryIndex>(
            ReadWholeFile(m_root / registryFile, MaxRegistryFileBytes).value_or(std::string()));
    }
    return index->Find(key, value);
}

std::optional<StampedIndex> WinePrefix::UserRegistryRead() const {
    if (!m_userIndex || !m_userStamp) return std::nullopt;
    return StampedIndex{m_userIndex, *m_userStamp};
}

std::uint32_t WinePrefix::DriveMask() const {
    std::uint32_t mask = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        std::error_code error;
        if (fs::exists(DosDevice(letter), error)) mask |= 1u << (letter - 'A');
    }
    return mask;
}

fs::path WinePrefix::DriveRoot(char letter) const {
    const fs::path device = DosDevice(letter);
    std::error_code error;
    const fs::path target = fs::read_symlink(device, error);
    fs::path root = device;
    if (!error) root = target.is_absolute() ? target : device.parent_path() / target;
    return root.lexically_normal() / "";
}

std::optional<fs::path> WinePrefix::DocumentsFolder() const {
    // Windows' SHGetFolderPath reads "User Shell Folders" first; "Shell Folders" is the copy
    // it keeps for older programs.
    std::optional<fs::path> folder = PersonalFolderIn(UserShellFoldersKey);
    if (!folder) folder = PersonalFolderIn(ShellFoldersKey);
    if (!folder && !WindowsUser().empty())
        folder = UnixPathOf("C:\\users\\" + WindowsUser() + "\\Documents");
    if (!folder || !platform::IsDirectory(*folder)) return std::nullopt;
    return folder;
}

std::optional<fs::path> WinePrefix::PersonalFolderIn(const std::string& key) const {
    const std::optional<RegistryValue> stored =
        StoredValue(m_userIndex, m_userStamp, UserRegistryFileName, key, DocumentsValue);
    if (!stored || (stored->type != RegSz && stored->type != RegExpandSz)) return std::nullopt;
    std::optional<std::string> text = TextOfValue(stored->data);
    if (!text) return std::nullopt;
    if (stored->type == RegExpandSz) text = WithUserProfile(*text, "C:\\users\\" + WindowsUser());
    return UnixPathOf(*text);
}

std::optional<fs::path> WinePrefix::SystemDirectory() const {
    return UnixPathOf("C:\\windows\\system32");
}

std::optional<fs::path> WinePrefix::UnixPathOf(const std::string& windowsPath) const {
    const std::string path = WithoutVerbatimStart(windowsPath);
    const std::optional<char> drive = DriveLetterOf(path);
    if (!drive) return std::nullopt;
    const char letter = *drive;
    std::error_code error;
    if (!fs::exists(DosDevice(letter), error)) return std::nullopt;
    fs::path unixPath = JoinIgnoringCase(DriveRoot(letter), FolderParts(path.substr(2)));
    if (IsSeparator(path.back()) && unixPath.has_filename()) unixPath /= "";
    return unixPath;
}

std::optional<std::string> WinePrefix::WindowsPathOf(const fs::path& unixPath) const {
    std::error_code error;
    const fs::path target = fs::weakly_canonical(fs::absolute(unixPath, error), error);
    if (error) return std::nullopt;
    std::optional<std::string> best;
    std::size_t bestDepth = 0;
    const std::uint32_t drives = DriveMask();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if ((drives & (1u << (letter - 'A'))) == 0) continue;
        fs::path root = fs::weakly_canonical(DriveRoot(letter), error);
        if (error) continue;
        if (!root.has_filename()) root = root.parent_path();
        const fs::path below = target.lexically_relative(root);
        const std::size_t depth = std::distance(root.begin(), root.end());
        if (below.empty() || *below.begin() == ".." || (best && depth <= bestDepth)) continue;
        std::string text = std::string(1, letter) + ":\\" + (below == "." ? "" : PathText(below));
        std::replace(text.begin(), text.end(), '/', '\\');
        best = text;
        bestDepth = depth;
    }
    const std::string original = PathText(unixPath);
    if (best && !original.empty() && original.back() == '/' && best->back() != '\\') *best += '\\';
    return best;
}

fs::path WinePrefix::DosDevice(char letter) const {
    // Wine names the links in lower case only: "c:", never "C:".
    const char name[] = {LowerAscii(letter), ':', '\0'};
    return m_root / "dosdevices" / name;
}

}  // namespace wine
