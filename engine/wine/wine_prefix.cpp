#include "wine/wine_prefix.h"

#include <algorithm>

#include <cctype>
#include <system_error>
#include <vector>

#include "wine/case_fold.h"
#include "platform/posix_system.h"
#include "wine/wine_registry.h"
#include "steam.h"
#include "text.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

const char* const MachineRegistryFile = "system.reg";
const char* const UserRegistryFile = "user.reg";
// Proton names the player of every prefix so, whatever the login name.
const char* const ProtonUser = "steamuser";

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

// The UTF-16LE bytes, with a terminating NUL, that Windows hands out for the path `folder`.
std::optional<std::string> FolderValueBytes(const fs::path& folder) {
    try {
        return RegistryTextFromUtf8(PathText(folder));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The text up to its first NUL that Windows' callers read from a value's data.
std::optional<std::string> TextOfValue(const std::string& data) {
    try {
        return Utf8FromRegistryText(data);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

WinePrefix::WinePrefix(fs::path root, std::string windowsUser)
    : m_root(std::move(root)), m_windowsUser(std::move(windowsUser)) {}

WinePrefix WinePrefix::At(const fs::path& root) {
    return WinePrefix(root,
                      steam::SteamAppsOfProtonPrefix(root) ? ProtonUser : platform::LoginName());
}

std::optional<std::string> WinePrefix::ReadMachineFolderValue(const std::string& key,
                                                              const std::string& value,
                                                              std::size_t bufferBytes) const {
    const std::optional<RegistryValue> stored =
        StoredValue(m_machineIndex, MachineRegistryFile, key, value);
    return stored ? FolderValueOf(*stored, bufferBytes) : std::nullopt;
}

bool WinePrefix::HasMachineValue(const std::string& key, const std::string& value) const {
    return StoredValue(m_machineIndex, MachineRegistryFile, key, value).has_value();
}

bool WinePrefix::HasUserValue(const std::string& key, const std::string& value) const {
    return StoredValue(m_userIndex, UserRegistryFile, key, value).has_value();
}

std::optional<std::string> WinePrefix::ReadUserFolderValue(const std::string& key,
                                                           const std::string& value,
                                                           std::size_t bufferBytes) const {
    const std::optional<RegistryValue> stored =
        StoredValue(m_userIndex, UserRegistryFile, key, value);
    return stored ? FolderValueOf(*stored, bufferBytes) : std::nullopt;
}

std::optional<RegistryValue> WinePrefix::StoredValue(std::shared_ptr<const RegistryIndex>& index,
                                                     const char* registryFile,
                                                     const std::string& key,
                                                     const std::string& value) const {
    // A missing or unreadable file is an empty registry.
    if (!index) index = std::make_shared<const RegistryIndex>(ReadWholeFile(m_root / registryFile));
    return index->Find(key, value);
}

std::optional<std::string> WinePrefix::FolderValueOf(const RegistryValue& stored,
                                                     std::size_t bufferBytes) const {
    if (stored.data.size() > bufferBytes) return std::nullopt;
    const std::optional<std::string> windowsPath = TextOfValue(stored.data);
    if (!windowsPath) return std::nullopt;
    const std::optional<fs::path> unixPath = UnixPathOf(*windowsPath);
    if (!unixPath) return std::nullopt;
    return FolderValueBytes(*unixPath);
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
    if (m_windowsUser.empty()) return std::nullopt;
    std::optional<fs::path> folder = UnixPathOf("C:\\users\\" + m_windowsUser + "\\Documents");
    if (!folder || !platform::IsDirectory(*folder)) return std::nullopt;
    return folder;
}

std::optional<fs::path> WinePrefix::SystemDirectory() const {
    return UnixPathOf("C:\\windows\\system32");
}

std::optional<fs::path> WinePrefix::UnixPathOf(const std::string& windowsPath) const {
    const std::string path = WithoutVerbatimStart(windowsPath);
    if (path.size() < 2 || !std::isalpha(static_cast<unsigned char>(path[0])) || path[1] != ':')
        return std::nullopt;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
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
    const char name[] = {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':',
                         '\0'};
    return m_root / "dosdevices" / name;
}

}  // namespace wine
