// The one list of the launchers that keep a Linux player's Wine prefixes, in the order in which
// their prefixes are looked at, and the one place that hands each launcher to its module. Each
// launcher's module says where it keeps prefixes, reads its files and says what it passes to
// Wine; everything else asks through here.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "wine/dll_load_order.h"
#include "wine/launchers/bottles.h"
#include "wine/launchers/heroic.h"
#include "wine/launchers/launcher_files.h"
#include "wine/launchers/lutris.h"
#include "wine/launchers/plain.h"
#include "wine/launchers/steam.h"

namespace wine {

// A launcher that keeps Wine prefixes; Wine stands for a plain prefix that none keeps.
enum class Launcher { Steam, Lutris, Heroic, Bottles, Wine };

// Every launcher, in the order in which their prefixes are looked at.
constexpr Launcher AllLaunchers[] = {Launcher::Steam, Launcher::Lutris, Launcher::Heroic,
                                     Launcher::Bottles, Launcher::Wine};

// The launcher's name as the player knows it ("Steam", "Lutris", "Heroic", "Bottles",
// "Wine"). Never throws.
inline const char* LauncherName(Launcher launcher) {
    switch (launcher) {
        case Launcher::Steam: return "Steam";
        case Launcher::Lutris: return "Lutris";
        case Launcher::Heroic: return "Heroic";
        case Launcher::Bottles: return "Bottles";
        case Launcher::Wine: break;
    }
    return "Wine";
}

// One prefix and the launcher that keeps it.
struct PrefixCandidate {
    Launcher launcher;
    std::filesystem::path root;
};

// The launchers' files of one player, each read and parsed once: the prefix search and the
// verdict on a prefix's load order both work from this value. Steam's account files and a
// bottle's bottle.yml are read only for the verdict, for the one prefix it is asked about.
struct LauncherFiles {
    LauncherHome where;
    std::string steamAppId;  // the Steam app whose Proton prefixes count
    std::vector<LutrisGame> lutrisGames;
    std::vector<HeroicGame> heroicGames;
};

// The launchers' files under `where`, for the Steam app `steamAppId`. Never throws beyond
// std::bad_alloc.
inline LauncherFiles ReadLauncherFiles(const LauncherHome& where, const std::string& steamAppId) {
    return {where, steamAppId, ReadLutrisGames(where), ReadHeroicGames(where)};
}

// The folders where `launcher` keeps prefixes, in its own order, whether or not they are
// prefixes: Steam's Proton prefixes of the app in each library; the prefix of each Lutris game
// file; Heroic's games' prefixes, then its default prefixes; each Bottles bottle; ~/.wine.
// Never throws beyond std::bad_alloc.
inline std::vector<std::filesystem::path> KeptFolders(const LauncherFiles& files,
                                                      Launcher launcher) {
    switch (launcher) {
        case Launcher::Steam: return SteamPrefixFolders(files.where, files.steamAppId);
        case Launcher::Lutris: {
            std::vector<std::filesystem::path> folders;
            for (const LutrisGame& game : files.lutrisGames) {
                if (game.prefix) folders.push_back(*game.prefix);
            }
            return folders;
        }
        case Launcher::Heroic: return HeroicPrefixFolders(files.heroicGames, files.where);
        case Launcher::Bottles: return BottlesPrefixFolders(files.where);
        case Launcher::Wine: break;
    }
    return {PlainPrefixFolder(files.where.home)};
}

// The id of the Flatpak app of `launcher` ("net.lutris.Lutris"); nullptr for a plain prefix.
// Never throws.
inline const char* FlatpakAppOf(Launcher launcher) {
    switch (launcher) {
        case Launcher::Steam: return SteamFlatpakApp;
        case Launcher::Lutris: return LutrisFlatpakApp;
        case Launcher::Heroic: return HeroicFlatpakApp;
        case Launcher::Bottles: return BottlesFlatpakApp;
        case Launcher::Wine: break;
    }
    return nullptr;
}

// The launcher whose Flatpak app has the id `appId`; nullopt for any other app. Never throws.
inline std::optional<Launcher> LauncherOfFlatpakApp(const std::string& appId) {
    for (const Launcher launcher : AllLaunchers) {
        const char* app = FlatpakAppOf(launcher);
        if (app && appId == app) return launcher;
    }
    return std::nullopt;
}

// The launcher of a prefix that no launcher lists, by where it lies: Steam for a folder laid
// out as Steam's Proton prefixes, else Wine. Never throws beyond std::bad_alloc.
inline Launcher LauncherByLayout(const std::filesystem::path& root) {
    return InSteamsLayout(root) ? Launcher::Steam : Launcher::Wine;
}

// The prefix that Wine or Proton may still run the game in when no folder passes
// IsPrefixFolder: the first Proton prefix folder of the app `steamAppId` under `home`, else
// ~/.wine when it holds a system.reg; nullopt when neither is there. Never throws beyond
// std::bad_alloc.
inline std::optional<std::filesystem::path> LoosePrefix(const std::filesystem::path& home,
                                                        const std::string& steamAppId) {
    if (std::optional<std::filesystem::path> proton = LooseSteamPrefix(home, steamAppId))
        return proton;
    const std::filesystem::path plain = PlainPrefixFolder(home);
    if (HoldsMachineRegistry(plain)) return plain;
    return std::nullopt;
}

// What the launcher of `prefix` adds for the DLL `module`, from `files`: its module's part
// (LauncherPart). Files that cannot be read (not regular, over the size caps) or parsed make
// the part unknown. Never throws beyond std::bad_alloc.
inline LauncherPart LauncherOverrides(const LauncherFiles& files, const PrefixCandidate& prefix,
                                      const std::string& module) {
    switch (prefix.launcher) {
        case Launcher::Steam: return SteamPart(files.where, prefix.root, files.steamAppId, module);
        case Launcher::Lutris: return LutrisPart(files.lutrisGames, prefix.root, module);
        case Launcher::Heroic: return HeroicPart(files.heroicGames, prefix.root, module);
        case Launcher::Bottles: return BottlesPart(prefix.root, module);
        case Launcher::Wine: break;
    }
    return PlainPart(module);
}

}  // namespace wine
