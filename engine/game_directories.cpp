#include "game_directories.h"

#include <algorithm>

#include <stdexcept>

#include "file_operations.h"
#include "install_types.h"
#include "platform/platform.h"
#include "text.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* RegistryKey = "SOFTWARE\\Maxis\\The Sims 4";
constexpr const char* RegistryValue = "Install Dir";
constexpr std::size_t RegistryBufferBytes = 260;

// A folder path relative to a drive's root, from its parts, ending with a separator.
fs::path RelativeFolder(std::initializer_list<const char*> parts) {
    fs::path folder;
    for (const char* part : parts) folder /= part;
    return folder / "";
}

// UTF-16LE `bytes` up to the first NUL code unit, or all of them, as UTF-8. Throws the
// conversion error of text.h on an unpaired surrogate.
std::string Utf8FromRegistryText(const std::string& bytes) {
    std::u16string units = Utf16FromLeBytes(bytes);
    units.resize(std::min(units.size(), units.find(u'\0')));
    return Utf8FromUtf16(units);
}

std::optional<fs::path>& DocumentsCache() {
    static std::optional<fs::path> cache;
    return cache;
}

const char* GameFolderForLocale(const std::string& localeName) {
    const std::wstring locale = WideFromUtf8(localeName);
    for (const LocalizedGameFolder& row : LocalizedGameFolders()) {
        if (locale == row.languageName || locale == row.languageCode) return row.folderName;
    }
    return DefaultGameFolder;
}

}  // namespace

const char* const DefaultGameFolder = "The Sims 4";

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
        RelativeFolder({"Program Files (x86)", "Steam", "steamapps", "common", "The Sims 4"}),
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
    try {
        const std::optional<std::string> bytes = platform::Current().ReadLocalMachineValue(
            RegistryKey, RegistryValue, RegistryBufferBytes);
        if (!bytes) return std::nullopt;
        return TextPath(Utf8FromRegistryText(*bytes));
    } catch (const std::exception&) {
        // Text that is not UTF-16 cannot name a folder: the same as no value.
        return std::nullopt;
    }
}

std::optional<fs::path> ScanDrivesForInstallDirectory() {
    const platform::Platform& system = platform::Current();
    const std::uint32_t drives = system.LogicalDriveMask();
    for (int bit = 2; bit < 32; ++bit) {
        if ((drives & (1u << bit)) == 0) continue;
        const fs::path root = system.DriveRoot(static_cast<char>('A' + bit));
        for (const fs::path& candidate : InstallDirectoryCandidates()) {
            fs::path folder = root / candidate;
            if (IsValidInstallDirectory(folder)) return folder;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> FindInstallDirectory() {
    if (std::optional<fs::path> fromRegistry = ReadRegistryInstallDirectory()) return fromRegistry;
    return ScanDrivesForInstallDirectory();
}

const fs::path& GetUserDocumentsDirectory() {
    std::optional<fs::path>& cache = DocumentsCache();
    if (!cache) {
        cache = platform::Current().UserDocumentsFolder();
        if (!cache) throw InstallError("Unable to determine current user's documents directory");
    }
    return *cache;
}

void ForgetUserDocumentsDirectory() { DocumentsCache().reset(); }

std::optional<fs::path> FindDocumentsDirectory() {
    const std::optional<std::string> locale = platform::Current().SystemDefaultLocaleName();
    if (!locale) throw std::runtime_error("Unable to get system locale?!");
    const fs::path directory =
        GetUserDocumentsDirectory() / "Electronic Arts" / TextPath(GameFolderForLocale(*locale));
    if (IsValidDocumentsDirectory(directory)) return directory;
    return std::nullopt;
}
