#include "wine/prefix_candidates.h"

#include <algorithm>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "text/path_text.h"
#include "steam/libraries.h"
#include "text/whole_file.h"
#include "wine/wine_registry.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The folder `under` a base folder, or `fallback` below the home folder when the base is unset.
fs::path BaseFolder(const fs::path& base, const fs::path& home, const char* fallback) {
    return base.empty() ? home / fallback : base;
}

// The entries of `folder` that pass `keep`, in name order; none when it cannot be read.
template <typename Keep>
std::vector<fs::path> EntriesOf(const fs::path& folder, Keep keep) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (keep(it->path())) entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<fs::path> FilesEndingWith(const fs::path& folder, const std::string& extension) {
    return EntriesOf(folder, [&](const fs::path& entry) { return entry.extension() == extension; });
}

std::vector<fs::path> SubfoldersOf(const fs::path& folder) {
    return EntriesOf(folder, [](const fs::path& entry) {
        std::error_code error;
        return fs::is_directory(entry, error);
    });
}

// The real path of `path` for comparing prefixes; the path itself when it cannot be resolved.
fs::path RealPath(const fs::path& path) {
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    return error ? path.lexically_normal() : real;
}

void AddPrefix(std::vector<PrefixCandidate>& to, const char* launcher, const fs::path& folder) {
    if (std::optional<fs::path> root = PrefixOfFolder(folder)) to.push_back({launcher, *root});
}

void AddSteamPrefixes(std::vector<PrefixCandidate>& to, const LauncherHome& where,
                      const std::string& steamAppId) {
    for (const fs::path& library : steam::LibrariesUnderHome(where.home))
        AddPrefix(to, "Steam", steam::ProtonPrefix(library, steamAppId));
}

void AddLutrisPrefixes(std::vector<PrefixCandidate>& to, const LauncherHome& where) {
    for (const fs::path& file : LutrisGameFiles(where)) {
        const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
        if (!text) continue;
        if (std::optional<fs::path> prefix = LutrisGamePrefix(*text, where.home))
            AddPrefix(to, "Lutris", *prefix);
    }
}

void AddHeroicPrefixes(std::vector<PrefixCandidate>& to, const LauncherHome& where) {
    for (const fs::path& file : HeroicGameSettingFiles(where)) {
        const std::optional<std::string> text = ReadWholeFile(file, MaxLauncherFileBytes);
        if (!text) continue;
        for (const fs::path& prefix : HeroicGamePrefixes(*text, where.home))
            AddPrefix(to, "Heroic", prefix);
    }
    for (const fs::path& folder :
         {where.home / "Games/Heroic/Prefixes/default",
          where.home / ".var/app/com.heroicgameslauncher.hgl/Games/Heroic/Prefixes/default"}) {
        for (const fs::path& prefix : SubfoldersOf(folder)) AddPrefix(to, "Heroic", prefix);
    }
}

void AddBottlesPrefixes(std::vector<PrefixCandidate>& to, const LauncherHome& where) {
    for (const fs::path& folder :
         {BaseFolder(where.dataHome, where.home, ".local/share") / "bottles/bottles",
          where.home / ".var/app/com.usebottles.bottles/data/bottles/bottles"}) {
        for (const fs::path& bottle : SubfoldersOf(folder)) AddPrefix(to, "Bottles", bottle);
    }
}

}  // namespace

std::optional<fs::path> LauncherFolder(const std::string& text, const fs::path& home) {
    try {
        if (text == "~") return home;
        if (text.rfind("~/", 0) == 0) return home / TextPath(text.substr(2));
        fs::path path = TextPath(text);
        if (!path.is_absolute()) return std::nullopt;
        return path;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<fs::path> LutrisGameFiles(const LauncherHome& where) {
    const fs::path flatpak = where.home / ".var/app/net.lutris.Lutris";
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {BaseFolder(where.dataHome, where.home, ".local/share") / "lutris/games",
          BaseFolder(where.configHome, where.home, ".config") / "lutris/games",
          flatpak / "data/lutris/games", flatpak / "config/lutris/games"}) {
        const std::vector<fs::path> found = FilesEndingWith(folder, ".yml");
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<fs::path> HeroicGameSettingFiles(const LauncherHome& where) {
    std::vector<fs::path> files;
    for (const fs::path& folder :
         {BaseFolder(where.configHome, where.home, ".config") / "heroic/GamesConfig",
          where.home / ".var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig"}) {
        const std::vector<fs::path> found = FilesEndingWith(folder, ".json");
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

bool IsPrefixFolder(const fs::path& folder) {
    std::error_code error;
    return fs::exists(folder / MachineRegistryFileName, error) &&
           fs::is_directory(folder / "drive_c", error);
}

std::optional<fs::path> PrefixOfFolder(const fs::path& folder) {
    // A prefix's own system.reg wins over a pfx folder below it.
    if (IsPrefixFolder(folder)) return folder;
    fs::path proton = folder / "pfx";
    if (IsPrefixFolder(proton)) return proton;
    return std::nullopt;
}

std::vector<PrefixCandidate> LauncherPrefixes(const LauncherHome& where,
                                              const std::string& steamAppId) {
    std::vector<PrefixCandidate> candidates;
    AddSteamPrefixes(candidates, where, steamAppId);
    AddLutrisPrefixes(candidates, where);
    AddHeroicPrefixes(candidates, where);
    AddBottlesPrefixes(candidates, where);
    AddPrefix(candidates, "Wine", where.home / ".wine");
    return WithoutRepeats(candidates);
}

std::vector<PrefixCandidate> PrefixCandidates(const LauncherHome& where,
                                              const std::string& steamAppId,
                                              const std::vector<fs::path>& namedFolders) {
    const std::vector<PrefixCandidate> launchers = LauncherPrefixes(where, steamAppId);
    std::vector<PrefixCandidate> candidates;
    for (const fs::path& folder : namedFolders) {
        const std::optional<fs::path> root = PrefixHoldingFolder(folder, steamAppId);
        if (root) candidates.push_back({LauncherOf(launchers, *root), *root});
    }
    candidates.insert(candidates.end(), launchers.begin(), launchers.end());
    return WithoutRepeats(candidates);
}

std::string LauncherOf(const std::vector<PrefixCandidate>& launchers, const fs::path& root) {
    const auto kept = std::find_if(launchers.begin(), launchers.end(), [&](const auto& launcher) {
        return SameRealFolder(launcher.root, root);
    });
    if (kept != launchers.end()) return kept->launcher;
    return steam::SteamAppsOfProtonPrefix(root) ? "Steam" : "Wine";
}

bool SameRealFolder(const fs::path& a, const fs::path& b) { return RealPath(a) == RealPath(b); }

std::optional<fs::path> PrefixHoldingFolder(const fs::path& folder, const std::string& steamAppId) {
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (error) return std::nullopt;
    const fs::path real = RealPath(absolute);
    if (std::optional<fs::path> named = PrefixOfFolder(real)) return named;
    for (fs::path at = real; at.has_relative_path(); at = at.parent_path()) {
        const fs::path parent = at.parent_path();
        if (at.filename() == "drive_c" && IsPrefixFolder(parent)) return parent;
        const std::optional<fs::path> library = steam::LibraryOfAppsFolder(at);
        if (at != real && library) {
            fs::path proton = steam::ProtonPrefix(*library, steamAppId);
            if (IsPrefixFolder(proton)) return proton;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> LoosePrefix(const fs::path& home, const std::string& steamAppId) {
    if (std::optional<fs::path> proton = steam::FindProtonPrefix(home, steamAppId)) return proton;
    const fs::path wine = home / ".wine";
    std::error_code error;
    if (fs::exists(wine / MachineRegistryFileName, error)) return wine;
    return std::nullopt;
}

std::vector<PrefixCandidate> WithoutRepeats(const std::vector<PrefixCandidate>& candidates) {
    std::vector<PrefixCandidate> once;
    std::set<fs::path> seen;
    for (const PrefixCandidate& candidate : candidates) {
        if (seen.insert(RealPath(candidate.root)).second) once.push_back(candidate);
    }
    return once;
}

std::optional<fs::path> LutrisGamePrefix(const std::string& yamlText, const fs::path& home) {
    try {
        const YAML::Node file = YAML::Load(yamlText);
        if (!file.IsMap()) return std::nullopt;
        const YAML::Node game = file["game"];
        if (!game.IsMap()) return std::nullopt;
        const YAML::Node prefix = game["prefix"];
        if (!prefix.IsScalar()) return std::nullopt;
        return LauncherFolder(prefix.as<std::string>(), home);
    } catch (const std::exception&) {
        // yaml-cpp reports every fault of the text, its nesting too deep included, so.
        return std::nullopt;
    }
}

std::vector<fs::path> HeroicGamePrefixes(const std::string& jsonText, const fs::path& home) {
    std::vector<fs::path> prefixes;
    try {
        const nlohmann::json file = nlohmann::json::parse(jsonText, nullptr, false);
        if (!file.is_object()) return prefixes;
        const auto take = [&](const nlohmann::json& object) {
            const auto named = object.find("winePrefix");
            if (named == object.end() || !named->is_string()) return;
            if (auto prefix = LauncherFolder(named->get<std::string>(), home))
                prefixes.push_back(*prefix);
        };
        take(file);
        for (const auto& entry : file.items()) {
            if (entry.value().is_object()) take(entry.value());
        }
    } catch (const std::exception&) {
        prefixes.clear();
    }
    return prefixes;
}

}  // namespace wine
