/*
 * Works out what Steam's Proton passes to Wine for a game, from the launch options in Steam's
 * account files. SteamPart goes from the prefix to its library, from there to the Steam roots that
 * hold the library, and on to their account files. Each account's options pass through
 * LaunchOptionsEnvironment, which extracts the variables, and ProtonEnvironment, which turns them
 * into settings and notes. The prefix lookups hand their work to the steam helpers.
 */
#include "wine/launchers/steam.h"

#include <cctype>

#include "steam/launch_options.h"
#include "steam/libraries.h"
#include "text/whole_file.h"
#include "wine/launchers/launchers.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// The shell words of `text`, unquoted: '...' literally, "..." with \" \\ \$ \` escapes, a
// backslash outside quotes escaping the next character. nullopt for an unclosed quote, a
// line that the shell refuses.
std::optional<std::vector<std::string>> ShellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that a quoted empty string still counts as a word.
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        // Quoted and bare pieces without a blank between them build one word: A="b c"d gives A=b
        // cd.
        inWord = true;
        if (c == '\'') {
            const std::size_t end = text.find('\'', i + 1);
            if (end == std::string::npos) return std::nullopt;
            word += text.substr(i + 1, end - i - 1);
            i = end;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Inside double quotes a backslash is dropped only before one of these four
                // characters; "C:\dir" keeps its backslash.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string("\"\\$`").find(text[i + 1]) != std::string::npos)
                    ++i;
                word += text[i];
            }
            if (i >= text.size()) return std::nullopt;
        } else if (c == '\\' && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Accepts letters, digits and underscores with no digit in front, so a word such as --mode=fast is
// not taken for an assignment.
bool IsVariableName(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Whether the variable `name` switches a Proton option on: set, and neither empty nor "0".
bool IsOn(const Environment& environment, const char* name) {
    const auto found = environment.find(name);
    return found != environment.end() && !found->second.empty() && found->second != "0";
}

// The switch that chooses WineD3D, when one does: PROTON_USE_WINED3D when it is set at all
// (even to "0"), else PROTON_USE_WINED3D11; nullptr when neither switches it on.
const char* WineD3DSwitch(const Environment& environment) {
    for (const char* name : {"PROTON_USE_WINED3D", "PROTON_USE_WINED3D11"}) {
        if (environment.count(name) != 0) return IsOn(environment, name) ? name : nullptr;
    }
    return nullptr;
}

}  // namespace

Environment LaunchOptionsEnvironment(const std::string& launchOptions) {
    Environment environment;
    const std::size_t command = launchOptions.find("%command%");
    // Without %command%, Steam hands the options to the game as arguments, so they set no
    // variables.
    if (command == std::string::npos) return environment;
    const std::optional<std::vector<std::string>> words =
        ShellWords(launchOptions.substr(0, command));
    if (!words) return environment;
    for (const std::string& word : *words) {
        // The first equals sign splits the word, so the value may hold more of them:
        // WINEDLLOVERRIDES=d3d11=n,b gives the value d3d11=n,b. Words that are not assignments,
        // such as a wrapper program, are skipped, and a repeated name keeps its last value.
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos || !IsVariableName(word.substr(0, equals))) continue;
        environment[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return environment;
}

// Puts the player's own overrides first, then adds at most one outcome of Proton's switches.
// PROTON_NO_D3D11 is tested before the WineD3D switches, so it decides when both are on; DXVK is
// what remains when neither is.
LaunchEnvironment ProtonEnvironment(const Environment& environment, const ProtonSource& source,
                                    const std::string& module) {
    LaunchEnvironment launch;
    AddPlayersOverrides(launch, environment, source.options, source.whereToFix, module);
    if (IsOn(environment, "PROTON_NO_D3D11")) {
        const std::string set = "PROTON_NO_D3D11=" + environment.at("PROTON_NO_D3D11");
        // An empty value disables the DLL in Wine: for d3d11 the entry is "d3d11=".
        launch.settings.push_back({module + "=", source.options + " set " + set,
                                   source.whereToFix + ", remove " + set + "."});
        return launch;
    }
    if (const char* wined3d = WineD3DSwitch(environment)) {
        // WineD3D adds a note and no setting, so the player's overrides, if there are any, stay
        // the only entries.
        launch.note = source.options + " set " + wined3d + "=" + environment.at(wined3d) + ", so " +
                      source.proton + " uses WineD3D and passes nothing for " + module;
        return launch;
    }
    launch.settings.push_back(DxvkSetting(source.proton + " uses DXVK", module));
    return launch;
}

std::vector<fs::path> SteamPrefixFolders(const LauncherHome& where, const std::string& steamAppId) {
    std::vector<fs::path> folders;
    for (const fs::path& library : steam::LibrariesUnderHome(where.home))
        folders.push_back(steam::ProtonPrefix(library, steamAppId));
    return folders;
}

std::optional<fs::path> SteamPrefixBesideApps(const fs::path& appsFolder,
                                              const std::string& steamAppId) {
    const std::optional<fs::path> library = steam::LibraryOfAppsFolder(appsFolder);
    if (!library) return std::nullopt;
    return steam::ProtonPrefix(*library, steamAppId);
}

bool InSteamsLayout(const fs::path& root) {
    return steam::SteamAppsOfProtonPrefix(root).has_value();
}

std::optional<fs::path> LooseSteamPrefix(const fs::path& home, const std::string& steamAppId) {
    return steam::FindProtonPrefix(home, steamAppId);
}

LauncherPart SteamPart(const LauncherHome& where, const fs::path& root,
                       const std::string& steamAppId, const std::string& module) {
    LauncherPart part{LauncherName(Launcher::Steam),
                      {},
                      {},
                      "In Steam, add WINEDLLOVERRIDES=\"" + NativeFirstEntry(module) +
                          "\" before %command% in the game's launch options.",
                      "Steam's settings"};
    const ProtonSource source{"Steam's Proton", "the launch options",
                              "In Steam, in the game's launch options"};
    const std::optional<fs::path> steamApps = steam::SteamAppsOfProtonPrefix(root);
    std::vector<fs::path> accounts;
    // A prefix outside Steam's layout leads to no library, so accounts stays empty and the
    // fallback at the end applies.
    if (steamApps) {
        for (const fs::path& steamRoot :
             steam::RootsHoldingLibrary(where.home, steamApps->parent_path())) {
            const std::vector<fs::path> found = steam::AccountConfigFiles(steamRoot);
            accounts.insert(accounts.end(), found.begin(), found.end());
        }
    }
    // Each account has its own launch options for the game, so each yields an environment. One
    // unreadable file makes the whole part unknown, as its options might change the result.
    for (const fs::path& account : accounts) {
        const std::optional<std::string> text = ReadWholeFile(account, MaxSteamAccountFileBytes);
        if (!text)
            return UnknownPart(part,
                               "Steam's settings file " + account.string() + " cannot be read");
        // An account without options for the app counts as having empty ones, which leaves
        // Proton's defaults.
        const std::string options =
            steam::ParseLaunchOptions(*text, steamAppId).value_or(std::string());
        part.environments.push_back(
            ProtonEnvironment(LaunchOptionsEnvironment(options), source, module));
    }
    // With no account file found, Proton's defaults stand as the single configuration, whereas
    // LutrisPart calls the part unknown when no game matches.
    if (part.environments.empty())
        part.environments.push_back(ProtonEnvironment({}, source, module));
    return part;
}

}  // namespace wine
