/*
 * Turns the folders that launchers keep, and those a caller names, into one list of prefixes
 * without repeats. LauncherPrefixes maps kept folders to prefix roots; PrefixCandidates puts the
 * prefixes of the named folders before them and takes their labels from that launcher list.
 * Nothing is kept between calls.
 */
#include "wine/prefix_candidates.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "text/path_text.h"

namespace fs = std::filesystem;

namespace wine {

std::vector<PrefixCandidate> LauncherPrefixes(const LauncherFiles& files) {
    std::vector<PrefixCandidate> candidates;
    for (const Launcher launcher : AllLaunchers) {
        for (const fs::path& folder : KeptFolders(files, launcher)) {
            if (std::optional<fs::path> root = PrefixOfFolder(folder))
                candidates.push_back({launcher, *root});
        }
    }
    return WithoutRepeats(candidates);
}

std::vector<PrefixCandidate> PrefixCandidates(const LauncherFiles& files,
                                              const std::vector<fs::path>& namedFolders) {
    const std::vector<PrefixCandidate> launchers = LauncherPrefixes(files);
    std::vector<PrefixCandidate> candidates;
    for (const fs::path& folder : namedFolders) {
        const std::optional<fs::path> root = PrefixHoldingFolder(folder, files.steamAppId);
        // Labelled here because this entry comes first: WithoutRepeats then drops the launcher's
        // own entry for the same prefix.
        if (root) candidates.push_back({LauncherOf(launchers, *root), *root});
    }
    candidates.insert(candidates.end(), launchers.begin(), launchers.end());
    return WithoutRepeats(candidates);
}

Launcher LauncherOf(const std::vector<PrefixCandidate>& launchers, const fs::path& root) {
    const auto kept = std::find_if(launchers.begin(), launchers.end(), [&](const auto& launcher) {
        return SameRealFolder(launcher.root, root);
    });
    if (kept != launchers.end()) return kept->launcher;
    return LauncherByLayout(root);
}

std::optional<fs::path> PrefixHoldingFolder(const fs::path& folder, const std::string& steamAppId) {
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (error) return std::nullopt;
    // Links are resolved before the climb, so a path through z: climbs the folders of its target,
    // not those of the prefix.
    const fs::path real = RealPath(absolute);
    if (std::optional<fs::path> named = PrefixOfFolder(real)) return named;
    // For /lib/steamapps/common/Game/bin, `at` is bin, Game, then common, where that library's
    // prefix is tried; "/" has no relative path and ends the climb.
    for (fs::path at = real; at.has_relative_path(); at = at.parent_path()) {
        const fs::path parent = at.parent_path();
        if (at.filename() == "drive_c" && IsPrefixFolder(parent)) return parent;
        // The starting folder may be drive_c itself, but steamapps/common itself lies in no app's
        // folder.
        if (at == real) continue;
        const std::optional<fs::path> beside = SteamPrefixBesideApps(at, steamAppId);
        if (beside && IsPrefixFolder(*beside)) return beside;
    }
    return std::nullopt;
}

std::vector<PrefixCandidate> WithoutRepeats(const std::vector<PrefixCandidate>& candidates) {
    std::vector<PrefixCandidate> once;
    std::set<fs::path> seen;
    for (const PrefixCandidate& candidate : candidates) {
        // Only the comparison uses the real path; the candidate keeps its root as it was given.
        if (seen.insert(RealPath(candidate.root)).second) once.push_back(candidate);
    }
    return once;
}

}  // namespace wine
