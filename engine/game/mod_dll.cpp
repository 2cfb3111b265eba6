/*
 * Decides whose d3d11.dll lies in the game's bin folder, and moves another program's DLL aside and
 * back. Ownership rests on the mod's folders or on a byte comparison with the package's DLL, which
 * is looked up in the current working directory, so that directory must still be the package's.
 * Setting aside and giving back share no state: both derive the backup's path from the DLL's path.
 */
#include "game/mod_dll.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

#include "file_operations.h"
#include "game_directories.h"
#include "html_log.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

// Whether both files can be read and hold the same bytes. Anything that cannot be read, a
// folder included, is different.
bool SameBytes(const fs::path& first, const fs::path& second) {
    std::error_code error;
    const auto size = fs::file_size(first, error);
    if (error || fs::file_size(second, error) != size || error) return false;
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    std::array<char, 65536> bufferA{};
    std::array<char, 65536> bufferB{};
    while (a && b) {
        a.read(bufferA.data(), bufferA.size());
        b.read(bufferB.data(), bufferB.size());
        if (a.gcount() != b.gcount() ||
            !std::equal(bufferA.begin(), bufferA.begin() + a.gcount(), bufferB.begin())) {
            return false;
        }
    }
    // Both streams must have stopped at the end of their file. For two equal files of 65536 bytes
    // the first pass fills the buffers without reaching the end, and the second reads 0 bytes and
    // sets eof. A file that did not open never sets it, so the result is false.
    return a.eof() && b.eof() && !a.bad() && !b.bad();
}

bool ModIsInstalled(const fs::path& docsDir) {
    return EntryExists(docsDir / Layout().ModsFolderName / Layout().ModFolderName) ||
           EntryExists(docsDir / Layout().ModDocumentsFolderName);
}

}  // namespace

DllOwner GameDllOwner(const fs::path& installDir, const fs::path& docsDir) {
    const fs::path dll = installDir / Layout().GameBinFolder / Layout().ModDllName;
    if (!EntryExists(dll)) return DllOwner::Nobody;
    if (ModIsInstalled(docsDir) || SameBytes(dll, fs::current_path() / Layout().ModDllName)) {
        return DllOwner::Mod;
    }
    return DllOwner::Player;
}

ModPresence InstalledModParts(const fs::path& installDir, const fs::path& docsDir) {
    // Either folder makes any DLL there count as the mod's, so both folders and a DLL give 3,
    // Whole; both folders without a DLL give 2, Partly.
    const int parts = int(GameDllOwner(installDir, docsDir) == DllOwner::Mod) +
                      int(EntryExists(docsDir / Layout().ModsFolderName / Layout().ModFolderName)) +
                      int(EntryExists(docsDir / Layout().ModDocumentsFolderName));
    if (parts == 0) return ModPresence::None;
    return parts == 3 ? ModPresence::Whole : ModPresence::Partly;
}

void SetAsidePlayersDll(const fs::path& dll, InstallFlags flags, HtmlLog& log) {
    BackupFile(dll, flags, log);
    log.Notice("Your own d3d11.dll was kept as " + QuotedPath(BackupPathOf(dll)) +
               "; the uninstaller will put it back.");
}

void KeepPlayersDll(const fs::path& dll, HtmlLog& log) {
    log.Warning("Leaving " + QuotedPath(dll) + " in place: it is not KWOB's d3d11.dll");
}

bool GiveBackPlayersDll(const fs::path& dll, InstallFlags flags, HtmlLog& log) {
    const fs::path backup = BackupPathOf(dll);
    if (!EntryExists(backup)) return false;
    const std::string line =
        "Giving back your own d3d11.dll: renaming " + QuotedPath(backup) + " to " + QuotedPath(dll);
    if (IsSimulated(flags)) {
        log.Notice("Simulate: " + line);
        return true;
    }
    // Logged first, so the line stands even when the rename throws.
    log.Info(line);
    // A rename inside one folder: the file is never copied, so it exists under one of its
    // two names at every moment.
    fs::rename(backup, dll);
    return true;
}
