// The game's folder layout, and how its installation and documents directories are found
// and checked. Nothing here writes to the log.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

// The layout inside the two game directories. Built once, never changed.
struct GameLayout {
    std::filesystem::path GameBinFolder;                       // Game\Bin\ (trailing separator)
    std::filesystem::path GameExecutable;                      // TS4_x64.exe
    std::array<std::filesystem::path, 2> DocumentsMarkers;     // Mods, Options.ini
    std::filesystem::path ModDllName;                          // d3d11.dll
    std::filesystem::path ModFolderName;                       // KWOB Mod
    std::filesystem::path ModDocumentsFolderName;              // KWOB
    std::filesystem::path ModsFolderName;                      // Mods
    std::filesystem::path OptionsFileName;                     // Options.ini
};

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

// The game's "Install Dir" registry value, unvalidated, or nullopt. Never throws.
std::optional<std::filesystem::path> ReadRegistryInstallDirectory();

// The first drive (C: to Z:) and candidate folder holding the game, as formed with its
// trailing separator, or nullopt. Throws as IsValidInstallDirectory.
std::optional<std::filesystem::path> ScanDrivesForInstallDirectory();

// The registry value if there is one, else the drive scan's result. Throws as the scan.
std::optional<std::filesystem::path> FindInstallDirectory();

// The user's documents folder, asked of the platform once and then cached for the life of
// the process. Throws InstallError "Unable to determine current user's documents directory".
const std::filesystem::path& GetUserDocumentsDirectory();

// Empties the documents cache, so the next GetUserDocumentsDirectory asks the platform
// again. For tests that change the platform. Never throws.
void ForgetUserDocumentsDirectory();

// The documents directory for the system language, if it passes IsValidDocumentsDirectory.
// Throws std::runtime_error "Unable to get system locale?!", the InstallError of
// GetUserDocumentsDirectory, or the validity test's filesystem_error.
std::optional<std::filesystem::path> FindDocumentsDirectory();
