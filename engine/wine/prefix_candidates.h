// The Wine prefixes that a Linux player's launchers keep (Steam's Proton, Lutris, Heroic,
// Bottles, plain Wine), found from the launchers' own files and folders. Knows no game: the
// caller names the Steam app whose Proton prefixes count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wine {

// One prefix and the launcher that keeps it ("Steam", "Lutris", "Heroic", "Bottles", "Wine").
struct PrefixCandidate {
    std::string launcher;
    std::filesystem::path root;
};

// Where the launchers keep their files: the home folder and the XDG data and config folders
// (XDG_DATA_HOME, XDG_CONFIG_HOME; empty for ~/.local/share and ~/.config).
struct LauncherHome {
    std::filesystem::path home;
    std::filesystem::path dataHome;
    std::filesystem::path configHome;
};

// Whether `folder` is a Wine prefix: it holds system.reg and drive_c. Never throws.
bool IsPrefixFolder(const std::filesystem::path& folder);

// The prefix that the folder `folder` stands for, wherever the folder comes from (a launcher,
// the environment, the command line, the player's pick): the folder itself when it is a
// prefix, else its pfx folder when that is one, where Proton keeps the prefix below the
// folder that Steam's compatdata and Heroic call the prefix; nullopt when neither is. Never
// throws beyond std::bad_alloc.
std::optional<std::filesystem::path> PrefixOfFolder(const std::filesystem::path& folder);

// The prefixes of the launchers, in this order: Steam's Proton prefixes of the app
// `steamAppId` (compatdata/<id>/pfx in each Steam library); the "prefix" of each Lutris game
// file; the "winePrefix" of each Heroic game setting, then each prefix in Heroic's default
// prefixes folder; each Bottles bottle; ~/.wine. Native packages before Flatpak's, files and
// folders in name order. Each folder counts for the prefix it stands for (PrefixOfFolder),
// each prefix once (by real path, the first place keeps it). Launcher files that cannot be read,
// are not regular files, are larger than MaxLauncherFileBytes or do not parse are passed over.
// Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> LauncherPrefixes(const LauncherHome& where,
                                              const std::string& steamAppId);

// The prefixes of `namedFolders` (PrefixHoldingFolder; each labelled LauncherOf), then
// LauncherPrefixes, each once. Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> PrefixCandidates(
    const LauncherHome& where, const std::string& steamAppId,
    const std::vector<std::filesystem::path>& namedFolders);

// The launcher that keeps the prefix `root`: the one that `launchers` (LauncherPrefixes) list
// it under, else "Steam" for a Proton prefix of Steam's and "Wine" for any other. Never
// throws beyond std::bad_alloc.
std::string LauncherOf(const std::vector<PrefixCandidate>& launchers,
                       const std::filesystem::path& root);

// Whether `a` and `b` are the same folder by their real paths. Never throws beyond
// std::bad_alloc.
bool SameRealFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// The prefix that holds `folder`: the prefix that `folder` itself stands for
// (PrefixOfFolder), else the prefix folder whose drive_c the folder lies in, or, for a folder
// in a Steam library's steamapps/common, that library's Proton prefix of the app
// `steamAppId`. A drive that maps the whole file system (z:) does not count. nullopt when no
// prefix holds it. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> PrefixHoldingFolder(const std::filesystem::path& folder,
                                                         const std::string& steamAppId);

// The prefix that Wine or Proton may still run the game in when no candidate passes
// IsPrefixFolder: the first Proton prefix folder of the app `steamAppId` in the Steam
// libraries under `home`, else `home`/.wine when it holds a system.reg; nullopt when neither
// is there. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LoosePrefix(const std::filesystem::path& home,
                                                 const std::string& steamAppId);

// `candidates` with each prefix once: a later one whose real path equals an earlier one's is
// dropped. Never throws beyond std::bad_alloc.
std::vector<PrefixCandidate> WithoutRepeats(const std::vector<PrefixCandidate>& candidates);

// A launcher's path text as a folder: a leading "~" stands for `home`; nullopt for a path that
// is not absolute then, or not UTF-8. Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LauncherFolder(const std::string& text,
                                                    const std::filesystem::path& home);

// Lutris' game files (*.yml in its games folders: native data, native config, then Flatpak's),
// and Heroic's game setting files (*.json in GamesConfig, native then Flatpak's), each folder's
// in name order. Never throw beyond std::bad_alloc.
std::vector<std::filesystem::path> LutrisGameFiles(const LauncherHome& where);
std::vector<std::filesystem::path> HeroicGameSettingFiles(const LauncherHome& where);

// The largest launcher file that is read; a game's setting file is a few kilobytes.
constexpr std::uintmax_t MaxLauncherFileBytes = 1024 * 1024;

// The prefix that a Lutris game file's YAML text names under "game: prefix:", with a leading
// "~" taken as `home`; nullopt when the text does not parse or names no absolute folder.
// Never throws beyond std::bad_alloc.
std::optional<std::filesystem::path> LutrisGamePrefix(const std::string& yamlText,
                                                      const std::filesystem::path& home);

// The prefixes that a Heroic game setting file's JSON text names as "winePrefix", at its top
// level or in the object of each game, with a leading "~" taken as `home`; empty when the text
// does not parse. Never throws beyond std::bad_alloc.
std::vector<std::filesystem::path> HeroicGamePrefixes(const std::string& jsonText,
                                                      const std::filesystem::path& home);

}  // namespace wine
