#include "wine/wine_servers.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <set>
#include <system_error>

#include "text/whole_file.h"
#include "wine/launchers/launchers.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

const fs::path ProcFolder = "/proc";
// Debian's Wine names its server's temporary folder in this file of the prefix.
const char* const ServerFolderNameFile = "wineserver";
const char* const LockFileName = "lock";
constexpr std::uintmax_t MaxSmallFileBytes = 64 * 1024;
constexpr std::size_t MaxEnvironmentBytes = 1024 * 1024;

bool IsProcessId(const std::string& name) {
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// `path` below the file-system root `root`.
fs::path UnderRoot(const fs::path& root, const fs::path& path) {
    return root / path.relative_path();
}

// The folder name that Debian's Wine keeps in the prefix's "wineserver" file; "" when there is
// none or it is no plain name.
std::string DebianFolderName(const fs::path& prefix) {
    std::string name =
        ReadWholeFile(prefix / ServerFolderNameFile, MaxSmallFileBytes).value_or(std::string());
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (name.find('/') != std::string::npos || name == "." || name == "..") return "";
    return name;
}

// The value of `name` in the NUL-separated environment `environment`; "" when unset.
std::string EnvironmentEntry(const std::string& environment, const std::string& name) {
    const std::string start = name + "=";
    for (std::size_t at = 0; at < environment.size();) {
        std::size_t end = environment.find('\0', at);
        if (end == std::string::npos) end = environment.size();
        if (environment.compare(at, start.size(), start) == 0)
            return environment.substr(at + start.size(), end - at - start.size());
        at = end + 1;
    }
    return "";
}

// The /proc file `file`, read straight: such files report no size, and an edit reads one of
// each of hundreds of processes. "" when it cannot be read or holds more than `maxBytes`.
std::string ProcFile(const fs::path& file, std::size_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "";
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > maxBytes) break;
    }
    ::close(fd);
    return text.size() > maxBytes ? std::string() : text;
}

std::string EnvironmentOf(const fs::path& procFolder) {
    return ProcFile(procFolder / "environ", MaxEnvironmentBytes);
}

// The Flatpak application id that the sandbox's .flatpak-info names; "" without one.
std::string FlatpakAppId(const fs::path& procFolder) {
    const std::string info =
        ReadWholeFile(procFolder / "root/.flatpak-info", MaxSmallFileBytes).value_or("");
    const std::size_t section = info.find("[Application]");
    if (section == std::string::npos) return "";
    const std::size_t name = info.find("\nname=", section);
    if (name == std::string::npos) return "";
    const std::size_t begin = name + 6;
    return info.substr(begin, info.find_first_of("\r\n", begin) - begin);
}

std::string FlatpakLauncherName(const std::string& appId) {
    // The Flatpak apps that start Wine for a game are the launchers' own.
    if (const std::optional<Launcher> launcher = LauncherOfFlatpakApp(appId))
        return std::string(LauncherName(*launcher)) + " (Flatpak)";
    return appId + " (Flatpak)";
}

std::optional<std::uint32_t> OwnerOf(const fs::path& path) {
    const std::optional<platform::FileIdentity> identity = platform::IdentityOf(path);
    if (!identity) return std::nullopt;
    return identity->owner;
}

// The /proc folders of the processes of the user `owner`.
std::vector<fs::path> ProcessFoldersOf(std::uint32_t owner) {
    std::vector<fs::path> folders;
    std::error_code error;
    fs::directory_iterator entry(ProcFolder, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        if (!IsProcessId(entry->path().filename().string())) continue;
        if (OwnerOf(entry->path()) == std::optional<std::uint32_t>(owner))
            folders.push_back(entry->path());
    }
    return folders;
}

// Where the link `link` leads; empty when it cannot be read. Asked straight: /proc has a few
// such links for each of hundreds of processes, and every edit asks them.
fs::path LinkTarget(const fs::path& link) {
    char target[4096];
    const ssize_t size = ::readlink(link.c_str(), target, sizeof target);
    if (size <= 0 || static_cast<std::size_t>(size) >= sizeof target) return fs::path();
    return fs::path(std::string(target, static_cast<std::size_t>(size)));
}

// Whether the link `link` leads into the server folder `name` or to it.
bool LeadsInto(const fs::path& link, const std::string& name) {
    const fs::path target = LinkTarget(link);
    return target.filename() == name || target.parent_path().filename() == name;
}

bool IsWineServer(const fs::path& procFolder) {
    const std::string command = ProcFile(procFolder / "comm", 256);
    return command.rfind("wineserver", 0) == 0;
}

// Whether a Wine server of the /proc folder `procFolder` holds a file of the server folder
// `name` open.
bool HoldsFileIn(const fs::path& procFolder, const std::string& name) {
    if (!IsWineServer(procFolder)) return false;
    std::error_code error;
    fs::directory_iterator entry(procFolder / "fd", error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        if (LeadsInto(entry->path(), name)) return true;
    }
    return false;
}

// The roots of the sandboxes of launchers that processes of `owner` run in, each with the
// TMPDIR of one of its processes: every mount namespace but this process's own whose process
// LauncherOfProcess names (other namespaces, a container's, are no launcher's).
std::vector<std::pair<fs::path, std::string>> SandboxRoots(std::uint32_t owner) {
    const fs::path own = LinkTarget(ProcFolder / "self/ns/mnt");
    std::set<fs::path> seen{own};
    std::vector<std::pair<fs::path, std::string>> roots;
    for (const fs::path& folder : ProcessFoldersOf(owner)) {
        const fs::path space = LinkTarget(folder / "ns/mnt");
        if (space.empty() || seen.count(space) != 0 || LauncherOfProcess(folder).empty()) continue;
        seen.insert(space);
        roots.emplace_back(folder / "root", EnvironmentEntry(EnvironmentOf(folder), "TMPDIR"));
    }
    return roots;
}

}  // namespace

std::string ServerFolderName(const platform::FileIdentity& prefix) {
    char name[64];
    std::snprintf(name, sizeof name, "server-%" PRIx64 "-%" PRIx64, prefix.device, prefix.inode);
    return name;
}

std::vector<fs::path> ServerFolders(const fs::path& prefix, const platform::FileIdentity& id,
                                    const fs::path& root, const std::string& tmpDir) {
    const std::string name = ServerFolderName(id);
    const std::string uid = std::to_string(id.owner);
    std::vector<fs::path> folders{UnderRoot(root, "/tmp/.wine-" + uid) / name};
    const fs::path runtime = UnderRoot(root, "/run/user/" + uid);
    if (platform::IsDirectory(runtime)) folders.push_back(runtime / "wine" / name);
    if (const std::string debian = DebianFolderName(prefix); !debian.empty()) {
        std::set<fs::path> bases{UnderRoot(root, "/tmp")};
        if (!tmpDir.empty() && fs::path(tmpDir).is_absolute())
            bases.insert(UnderRoot(root, tmpDir));
        for (const fs::path& base : bases) folders.push_back(base / debian / name);
    }
    return folders;
}

std::vector<ServingProcess> ServingProcesses(const platform::FileIdentity& id) {
    const std::string name = ServerFolderName(id);
    std::vector<ServingProcess> serving;
    for (const fs::path& folder : ProcessFoldersOf(id.owner)) {
        if (LinkTarget(folder / "cwd").filename() != name && !HoldsFileIn(folder, name)) continue;
        serving.push_back({std::stoi(folder.filename().string()), LauncherOfProcess(folder)});
    }
    return serving;
}

std::string LauncherOfProcess(const fs::path& procFolder) {
    if (const std::string appId = FlatpakAppId(procFolder); !appId.empty())
        return FlatpakLauncherName(appId);
    const std::string environment = EnvironmentOf(procFolder);
    if (const std::string snap = EnvironmentEntry(environment, "SNAP_NAME"); !snap.empty())
        return (snap == "steam" ? std::string("Steam") : snap) + " (Snap)";
    if (platform::IsDirectory(procFolder / "root/run/pressure-vessel"))
        return "Steam's Proton (pressure-vessel)";
    if (!EnvironmentEntry(environment, "STEAM_COMPAT_DATA_PATH").empty()) return "Steam's Proton";
    return "";
}

ServerStartLocks::Outcome ServerStartLocks::Take(const fs::path& prefix,
                                                 const platform::FileIdentity& id,
                                                 fs::path& failed) {
    Release();
    // Folders another user's Wine finds owned by root make it refuse to start: only the
    // prefix's owner creates them.
    const bool create = platform::UserId() == id.owner;
    std::vector<std::pair<fs::path, std::string>> roots{
        {"/", platform::EnvironmentValue("TMPDIR")}};
    for (auto& sandbox : SandboxRoots(id.owner)) roots.push_back(std::move(sandbox));
    for (const auto& [root, tmpDir] : roots) {
        for (const fs::path& folder : ServerFolders(prefix, id, root, tmpDir)) {
            // A server cannot start where its temporary folder is missing.
            if (!platform::IsDirectory(folder.parent_path().parent_path())) continue;
            if (create && !(platform::MakePrivateFolder(folder.parent_path()) &&
                            platform::MakePrivateFolder(folder)))
                continue;
            const fs::path lock = folder / LockFileName;
            std::error_code error;
            if (!create && !fs::exists(lock, error)) continue;
            platform::FileLock held;
            const platform::LockOutcome outcome = platform::LockFirstByte(lock, create, held);
            if (outcome == platform::LockOutcome::Taken) {
                m_locks.push_back(std::move(held));
                continue;
            }
            Release();
            if (outcome == platform::LockOutcome::HeldByOther) return Outcome::ServerRuns;
            failed = lock;
            return Outcome::Unknown;
        }
    }
    return Outcome::Held;
}

}  // namespace wine
