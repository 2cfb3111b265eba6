// The game's folder layout, and how its installation and documents directories are found
// and checked. Nothing here writes to the log.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

// The layout inside the two game directories. Built once, never changed.
struct GameLayout {
    std::filesystem::path GameBinFolder;                    // Game\Bin\ (trailing separator)
    std::filesystem::path GameExecutable;                   // TS4_x64.exe
    std::array<std::filesystem::path, 2> DocumentsMarkers;  // Mods, Options.ini
    std::filesystem::path ModDllName;                       // d3d11.dll
    std::filesystem::path ModFolderName;                    // KWOB Mod
    std::filesystem::path ModDocumentsFolderName;           // KWOB
    std::filesystem::path ModsFolderName;                   // Mods
    std::filesystem::path OptionsFileName;                  // Options.ini
};

// Steam's id of the game, which names its Proton prefix and its uninstall entry.
extern const char* const GameSteamAppId;

// The layout constants. Never throws after program start.
const GameLayout& Layout();

// The four folders, relative to a drive's root, where the game is looked for, in order.
const std::array<std::filesystem::path, 4>& InstallDirectoryCandidates();

// One row of the documents folder names by system language.
struct LocalizedGameFolder {
    const char* folderName;
    const wchar_t* languageCode;
    const wchar_t* languageName;
};
const std::array<LocalizedGameFolder, 4>& LocalizedGameFolders();
extern const char* const DefaultGameFolder;

// Whether `directory`\Game\Bin\TS4_x64.exe exists (any kind of entry). Throws
// std::filesystem::filesystem_error when the status query fails for another reason than a
// missing entry.
bool IsValidInstallDirectory(const std::filesystem::path& directory);

// Whether both `directory`\Mods and `directory`\Options.ini exist. Throws as above.
bool IsValidDocumentsDirectory(const std::filesystem::path& directory);

// The game's "Install Dir" registry value, unvalidated, or nullopt. In a Proton prefix
// whose registry lacks the value, the game's folder in the prefix's Steam library stands in
// when it exists. Never throws.
std::optional<std::filesystem::path> ReadRegistryInstallDirectory();

// The first drive (C: to Z:) and candidate folder holding the game, as formed with its
// trailing separator, or nullopt. Throws as IsValidInstallDirectory.
std::optional<std::filesystem::path> ScanDrivesForInstallDirectory();

// The game's "Install Dir" registry value from the 32-bit registry view, where the game's
// 32-bit installers (the EA app, Origin) write it, unvalidated, or nullopt. Never throws.
std::optional<std::filesystem::path> Read32BitRegistryInstallDirectory();

// Steam's own folder, unvalidated: its "InstallPath" under HKEY_LOCAL_MACHINE, else its
// "SteamPath" of the user served (served_user.h); nullopt when neither names one. Never
// throws.
std::optional<std::filesystem::path> ReadSteamFolder();

// The game's folder in the first Steam library, in the order Steam's
// steamapps/libraryfolders.vdf lists them, that holds the game, with a trailing separator;
// nullopt without Steam, its list or such a library. A library on a drive that is not
// present is passed over. Throws as IsValidInstallDirectory.
std::optional<std::filesystem::path> FindSteamLibraryInstallDirectory();

// The three folders, relative to a drive's root, where other game libraries usually are,
// in order: a Steam library, the EA app's and Origin's.
const std::array<std::filesystem::path, 3>& LibraryDirectoryCandidates();

// As ScanDrivesForInstallDirectory, with LibraryDirectoryCandidates in place of the
// InstallDirectoryCandidates. Throws as IsValidInstallDirectory.
std::optional<std::filesystem::path> ScanDrivesForLibraryInstallDirectory();

// The "InstallLocation" of Steam's uninstall entry for the game, from the 32-bit registry
// view, else the 64-bit one, when IsValidInstallDirectory accepts it; else nullopt. Throws as
// IsValidInstallDirectory.
std::optional<std::filesystem::path> ReadSteamUninstallInstallDirectory();

// As ScanDrivesForInstallDirectory, for the Epic Games Store's folder
// Program Files\Epic Games\TheSims4. Throws as IsValidInstallDirectory.
std::optional<std::filesystem::path> ScanDrivesForEpicInstallDirectory();

// The first of these that gives a folder: the registry value, the value in the 32-bit
// registry view, the drive scan, the Steam libraries, Steam's uninstall entry, the scan for
// other libraries, the scan for the Epic Games Store's folder. The game's registry values
// are not validated. Throws as the scans.
std::optional<std::filesystem::path> FindInstallDirectory();

// The documents folder of the user served (served_user.h): the user whose desktop started
// the program when another account runs it, else the process's own. Asked of the machine in
// use once and then kept with that machine (platform::Platform::KeptDesktopUser and
// KeptUserDocumentsFolder); a machine installed later asks anew. Throws InstallError "Unable
// to determine current user's documents directory".
std::filesystem::path GetUserDocumentsDirectory();

// Forgets the user served and their documents folder that the machine in use keeps, so the
// next GetUserDocumentsDirectory asks for both again. For tests that change what the machine
// answers. Never throws.
void ForgetServedUser();

// The documents directory for the system language, if it passes IsValidDocumentsDirectory;
// else the first of the other documents folder names that passes ("The Sims 4", then the
// localized ones in table order); nullopt when none does. The system language picks a row
// by its language name, its language code, or the code before a region ("de-DE"). Throws
// std::runtime_error "Unable to get system locale?!", the InstallError of
// GetUserDocumentsDirectory, or the validity test's filesystem_error.
std::optional<std::filesystem::path> FindDocumentsDirectory();
