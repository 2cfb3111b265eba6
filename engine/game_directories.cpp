#include "game_directories.h"

#include <algorithm>

#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "file_operations.h"
#include "install_types.h"
#include "platform/platform.h"
#include "text/path_text.h"
#include "text/registry_text.h"
#include "game/served_user.h"
#include "steam/libraries.h"
#include "text/unicode.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RegistryKey = "SOFTWARE\\Maxis\\The Sims 4";
constexpr const char* RegistryValue = "Install Dir";
constexpr std::size_t RegistryBufferBytes = 260;
// The game's folder in a Steam library (steamapps/common/<folder>).
constexpr const char* SteamGameFolder = "The Sims 4";
// MAX_PATH UTF-16 units: room for any folder that Steam installs into.
constexpr std::size_t SteamBufferBytes = 520;
constexpr const char* SteamUninstallValue = "InstallLocation";

// A folder path relative to a drive's root, from its parts, ending with a separator.
fs::path RelativeFolder(std::initializer_list<const char*> parts) {
    fs::path folder;
    for (const char* part : parts) folder /= part;
    return folder / "";
}

// The game's folder in the Steam library `library`, ending with a separator, as Steam lays
// it out.
fs::path SteamGameFolderIn(const fs::path& library) {
    return steam::AppFolder(library, SteamGameFolder) / "";
}

// The folder on this computer that the text of registry data `bytes` names (HostPath);
// nullopt for no data, text that is not UTF-16, or a path that the machine cannot reach.
// Never throws.
std::optional<fs::path> PathFromRegistryData(const std::optional<std::string>& bytes) {
    try {
        if (!bytes) return std::nullopt;
        return platform::Current()->HostPath(Utf8FromRegistryText(*bytes));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The text value `value` of `key` under `hive` as a path, as PathFromRegistryData. Never
// throws.
std::optional<fs::path> ReadRegistryPath(platform::RegistryHive hive, platform::RegistryView view,
                                         const char* key, const char* value,
                                         std::size_t bufferBytes) {
    return PathFromRegistryData(
        platform::Current()->ReadRegistryValue(hive, view, key, value, bufferBytes));
}

// The first of `candidates` (relative folders) on the drives C: to Z:, drive order first,
// that IsValidInstallDirectory accepts, as formed; nullopt for none. Throws as that test.
template <std::size_t Count>
std::optional<fs::path> FirstGameFolderOnDrives(const std::array<fs::path, Count>& candidates) {
    const std::shared_ptr<platform::Platform> system = platform::Current();
    const std::uint32_t drives = system->LogicalDriveMask();
    for (int bit = 2; bit < 32; ++bit) {
        if ((drives & (1u << bit)) == 0) continue;
        const fs::path root = system->DriveRoot(static_cast<char>('A' + bit));
        for (const fs::path& candidate : candidates) {
            fs::path folder = root / candidate;
            if (IsValidInstallDirectory(folder)) return folder;
        }
    }
    return std::nullopt;
}

// The folder on this machine of a library that Steam lists as `listed`. A path on a drive
// letter goes through the machine's drives (HostPath), so that in a Wine prefix it leads to
// the drive's Linux folder; nullopt when the machine cannot reach it. Other paths, which a
// Linux Steam lists, stay as they are.
std::optional<fs::path> LocalLibraryFolder(const fs::path& listed) {
    const std::string text = PathText(listed);
    if (!DriveLetterOf(text)) return listed;
    return platform::Current()->HostPath(text);
}

// The game's folder in the Steam library of its Proton prefix, which stands in for the
// "Install Dir" that Proton never writes: nullopt when the machine is no Proton prefix, its
// registry has the value, or the folder is not there. A folder whose name is not UTF-8
// cannot be a registry value's text and gives nullopt too. Never throws.
std::optional<fs::path> ProtonInstallDirectory() {
    try {
        const std::shared_ptr<platform::Platform> machine = platform::Current();
        const std::optional<fs::path> prefix = machine->WinePrefixFolder();
        if (!prefix) return std::nullopt;
        const std::optional<fs::path> steamApps = steam::SteamAppsOfProtonPrefix(*prefix);
        if (!steamApps ||
            machine->RegistryValueExists(platform::RegistryHive::LocalMachine,
                                         platform::RegistryView::Own, RegistryKey, RegistryValue)) {
            return std::nullopt;
        }
        fs::path folder = steam::AppFolder(steamApps->parent_path(), SteamGameFolder);
        std::error_code error;
        if (!fs::is_directory(folder, error) || !IsValidUtf8(PathText(folder))) return std::nullopt;
        return folder;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Windows names the system locale with its region ("de-DE"): its language part is the text
// before the first "-".
bool LocaleMatches(const std::wstring& locale, const LocalizedGameFolder& row) {
    const std::wstring language = locale.substr(0, locale.find(L'-'));
    return locale == row.languageName || locale == row.languageCode || language == row.languageCode;
}

const char* GameFolderForLocale(const std::string& localeName) {
    const std::wstring locale = WideFromUtf8(localeName);
    for (const LocalizedGameFolder& row : LocalizedGameFolders()) {
        if (LocaleMatches(locale, row)) return row.folderName;
    }
    return DefaultGameFolder;
}

// The documents folder names in the order they are tried: `chosen` first, then the default,
// then the localized ones in table order, each once. The game names the folder after its
// own language, which need not be the system's.
std::vector<const char*> GameFolderNamesFrom(const char* chosen) {
    std::vector<const char*> names{chosen};
    const auto add = [&](const char* name) {
        if (std::strcmp(name, chosen) != 0) names.push_back(name);
    };
    add(DefaultGameFolder);
    for (const LocalizedGameFolder& row : LocalizedGameFolders()) add(row.folderName);
    return names;
}

}  // namespace

const char* const DefaultGameFolder = "The Sims 4";

const char* const GameSteamAppId = "1222670";

const GameLayout& Layout() {
    static const GameLayout layout{
        RelativeFolder({"Game", "Bin"}),
        "TS4_x64.exe",
        {fs::path("Mods"), fs::path("Options.ini")},
        "d3d11.dll",
        "KWOB Mod",
        "KWOB",
        "Mods",
        "Options.ini",
    };
    return layout;
}

const std::array<fs::path, 4>& InstallDirectoryCandidates() {
    static const std::array<fs::path, 4> candidates{
        RelativeFolder({"Program Files", "EA Games", "The Sims 4"}),
        SteamGameFolderIn(RelativeFolder({"Program Files (x86)", "Steam"})),
        RelativeFolder({"Games", "The Sims 4"}),
        RelativeFolder({"Program Files (x86)", "Origin Games", "The Sims 4"}),
    };
    return candidates;
}

const std::array<LocalizedGameFolder, 4>& LocalizedGameFolders() {
    static const std::array<LocalizedGameFolder, 4> folders{{
        {"Los Sims 4", L"es", L"Spanish"},
        {"Les Sims 4", L"fr", L"French"},
        {"Die Sims 4", L"de", L"German"},
        {"De Sims 4", L"nl", L"Dutch"},
    }};
    return folders;
}

bool IsValidInstallDirectory(const fs::path& directory) {
    return EntryExists(directory / Layout().GameBinFolder / Layout().GameExecutable);
}

bool IsValidDocumentsDirectory(const fs::path& directory) {
    for (const fs::path& marker : Layout().DocumentsMarkers) {
        if (!EntryExists(directory / marker)) return false;
    }
    return true;
}

std::optional<fs::path> ReadRegistryInstallDirectory() {
    if (std::optional<fs::path> value =
            ReadRegistryPath(platform::RegistryHive::LocalMachine, platform::RegistryView::Own,
                             RegistryKey, RegistryValue, RegistryBufferBytes)) {
        return value;
    }
    return ProtonInstallDirectory();
}

std::optional<fs::path> Read32BitRegistryInstallDirectory() {
    return ReadRegistryPath(platform::RegistryHive::LocalMachine, platform::RegistryView::Bits32,
                            RegistryKey, RegistryValue, RegistryBufferBytes);
}

std::optional<fs::path> ScanDrivesForInstallDirectory() {
    return FirstGameFolderOnDrives(InstallDirectoryCandidates());
}

std::optional<fs::path> ReadSteamFolder() {
    if (std::optional<fs::path> machine =
            ReadRegistryPath(platform::RegistryHive::LocalMachine, platform::RegistryView::Own,
                             steam::MachineKey, steam::MachineFolderValue, SteamBufferBytes)) {
        return machine;
    }
    return PathFromRegistryData(
        ReadServedUserRegistryValue(*platform::Current(), platform::RegistryView::Own,
                                    steam::UserKey, steam::UserFolderValue, SteamBufferBytes));
}

std::optional<fs::path> FindSteamLibraryInstallDirectory() {
    const std::optional<fs::path> steam = ReadSteamFolder();
    if (!steam) return std::nullopt;
    for (const fs::path& listed : steam::ListedLibraries(*steam)) {
        const std::optional<fs::path> library = LocalLibraryFolder(listed);
        if (!library) continue;
        fs::path folder = SteamGameFolderIn(*library);
        if (IsValidInstallDirectory(folder)) return folder;
    }
    return std::nullopt;
}

const std::array<fs::path, 3>& LibraryDirectoryCandidates() {
    static const std::array<fs::path, 3> candidates{
        SteamGameFolderIn(RelativeFolder({"SteamLibrary"})),
        RelativeFolder({"EA Games", "The Sims 4"}),
        RelativeFolder({"Origin Games", "The Sims 4"}),
    };
    return candidates;
}

std::optional<fs::path> ScanDrivesForLibraryInstallDirectory() {
    return FirstGameFolderOnDrives(LibraryDirectoryCandidates());
}

std::optional<fs::path> ReadSteamUninstallInstallDirectory() {
    const std::string key = steam::UninstallKey(GameSteamAppId);
    for (platform::RegistryView view :
         {platform::RegistryView::Bits32, platform::RegistryView::Own}) {
        std::optional<fs::path> folder =
            ReadRegistryPath(platform::RegistryHive::LocalMachine, view, key.c_str(),
                             SteamUninstallValue, SteamBufferBytes);
        if (folder && IsValidInstallDirectory(*folder)) return folder;
    }
    return std::nullopt;
}

std::optional<fs::path> ScanDrivesForEpicInstallDirectory() {
    static const std::array<fs::path, 1> epic{
        RelativeFolder({"Program Files", "Epic Games", "TheSims4"})};
    return FirstGameFolderOnDrives(epic);
}

std::optional<fs::path> FindInstallDirectory() {
    using Step = std::optional<fs::path> (*)();
    for (Step step : {ReadRegistryInstallDirectory, Read32BitRegistryInstallDirectory,
                      ScanDrivesForInstallDirectory, FindSteamLibraryInstallDirectory,
                      ReadSteamUninstallInstallDirectory, ScanDrivesForLibraryInstallDirectory,
                      ScanDrivesForEpicInstallDirectory}) {
        if (std::optional<fs::path> found = step()) return found;
    }
    return std::nullopt;
}

fs::path GetUserDocumentsDirectory() {
    const std::shared_ptr<platform::Platform> machine = platform::Current();
    if (const std::optional<platform::DesktopUser> other = OtherDesktopUserServed(*machine)) {
        return *other->documentsFolder;
    }
    const std::optional<fs::path> folder = machine->KeptUserDocumentsFolder();
    if (!folder) throw InstallError("Unable to determine current user's documents directory");
    return *folder;
}

void ForgetServedUser() { platform::Current()->ForgetKeptUserAnswers(); }

std::optional<fs::path> FindDocumentsDirectory() {
    const std::optional<std::string> locale = platform::Current()->SystemDefaultLocaleName();
    if (!locale) throw std::runtime_error("Unable to get system locale?!");
    const fs::path gameFolders = GetUserDocumentsDirectory() / "Electronic Arts";
    for (const char* name : GameFolderNamesFrom(GameFolderForLocale(*locale))) {
        fs::path directory = gameFolders / TextPath(name);
        if (IsValidDocumentsDirectory(directory)) return directory;
    }
    return std::nullopt;
}
