/*
 * Helpers shared by the launchers: they locate base folders, list folder entries in a stable
 * order, turn a path from a settings file into a prefix, and build the pieces of a LauncherPart.
 * The file system checks take an error_code, so a folder that is missing or cannot be read counts
 * as absent instead of throwing.
 */
#include "wine/launchers/launcher_files.h"

#include <algorithm>
#include <system_error>

#include "text/path_text.h"
#include "wine/wine_registry.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The folder `base`, or `fallback` below the home folder when it is unset.
fs::path BaseFolder(const fs::path& base, const fs::path& home, const char* fallback) {
    return base.empty() ? home / fallback : base;
}

// The entries of `folder` that pass `keep`, in name order; none when it cannot be read.
template <typename Keep>
std::vector<fs::path> EntriesOf(const fs::path& folder, Keep keep) {
    std::vector<fs::path> entries;
    std::error_code error;
    // A failed open or step sets `error` and ends the loop; entries found before a failed step are
    // kept. The sort below is needed because directory iteration has no specified order.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (keep(it->path())) entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}  // namespace

fs::path DataFolder(const LauncherHome& where) {
    return BaseFolder(where.dataHome, where.home, ".local/share");
}

fs::path ConfigFolder(const LauncherHome& where) {
    return BaseFolder(where.configHome, where.home, ".config");
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& extension) {
    // The extension includes its dot, as in ".json". Only the name is tested, so a folder named
    // that way passes too.
    return EntriesOf(folder, [&](const fs::path& entry) { return entry.extension() == extension; });
}

std::vector<fs::path> SubfoldersOf(const fs::path& folder) {
    return EntriesOf(folder, [](const fs::path& entry) {
        std::error_code error;
        // Follows symbolic links, so a link to a folder counts as a subfolder.
        return fs::is_directory(entry, error);
    });
}

std::optional<fs::path> LauncherFolder(const std::string& text, const fs::path& home) {
    try {
        if (text == "~") return home;
        // Cuts off the slash as well, because joining an absolute path would replace `home`: with
        // home /home/u, "~/Games/x" gives /home/u/Games/x.
        if (text.rfind("~/", 0) == 0) return home / TextPath(text.substr(2));
        fs::path path = TextPath(text);
        // Refuses relative text, which would otherwise depend on the working directory; "~name/x"
        // and empty text end here too.
        if (!path.is_absolute()) return std::nullopt;
        return path;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool HoldsMachineRegistry(const fs::path& folder) {
    std::error_code error;
    return fs::exists(folder / MachineRegistryFileName, error);
}

bool IsPrefixFolder(const fs::path& folder) {
    std::error_code error;
    return HoldsMachineRegistry(folder) && fs::is_directory(folder / "drive_c", error);
}

std::optional<fs::path> PrefixOfFolder(const fs::path& folder) {
    // A prefix's own system.reg wins over a pfx folder below it.
    if (IsPrefixFolder(folder)) return folder;
    // Proton's layout: for /g/x without a prefix of its own, /g/x/pfx is returned if it is one.
    fs::path proton = folder / "pfx";
    if (IsPrefixFolder(proton)) return proton;
    return std::nullopt;
}

bool SameRealFolder(const fs::path& a, const fs::path& b) { return RealPath(a) == RealPath(b); }

void AddPlayersOverrides(LaunchEnvironment& to, const Environment& environment,
                         const std::string& where, const std::string& whereToFix,
                         const std::string& module) {
    const auto found = environment.find("WINEDLLOVERRIDES");
    // An empty value adds no setting, just like a missing variable.
    if (found == environment.end() || found->second.empty()) return;
    to.settings.push_back({found->second, where + " set WINEDLLOVERRIDES=\"" + found->second + "\"",
                           whereToFix + ", set " + NativeFirstEntry(module) +
                               " in WINEDLLOVERRIDES, or remove " + module + " from it."});
}

OverrideSetting DxvkSetting(const std::string& launcher, const std::string& module) {
    // For d3d11 the setting is "d3d11=n"; the last field, the fix, stays empty.
    return {module + "=n", launcher + ", which loads a game's own " + module + ".dll", {}};
}

LauncherPart UnknownPart(LauncherPart part, const std::string& reason) {
    // Works on its own copy and keeps the launcher's name and fix, so the reason can still be
    // shown with them.
    part.environments.clear();
    part.unknownReason = reason;
    return part;
}

}  // namespace wine
