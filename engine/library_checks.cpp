/*
 * Finds out whether the DLLs that the mod needs can be loaded, and removes the download mark from
 * the installed mod DLL. For each name in a fixed list, the copy in Game\Bin or else the system
 * folder's is picked and test-loaded; the first one missing or failing ends the check with false.
 * Existence and loading are asked of the platform machine in use.
 */
#include "library_checks.h"

#include "file_operations.h"
#include "game_directories.h"
#include "html_log.h"
#include "platform/platform.h"
#include "text/path_text.h"
#include "text/quoting.h"

namespace fs = std::filesystem;

namespace {

// Windows marks downloaded files with an NTFS alternate data stream of this name, addressed by
// appending it to the file's path, as in "d3d11.dll:Zone.Identifier".
constexpr const char* ZoneIdentifierStream = ":Zone.Identifier";

// The copy of `library` to test: the local one in Game\Bin, else the system one. Logs
// which copy is taken, or the error when there is none.
std::optional<fs::path> LocateLibrary(const fs::path& localFolder, const fs::path& systemFolder,
                                      const std::string& library, HtmlLog& log) {
    const std::shared_ptr<platform::Platform> system = platform::Current();
    const fs::path localPath = localFolder / library;
    // A local copy settles the choice: if it later fails to load, the system's copy is not tried
    // instead.
    if (system->LibraryExists(localPath)) {
        log.Info("A local DLL was found. Using " + QuotedPath(localPath) + " for library " +
                 Quoted(library));
        return localPath;
    }
    const fs::path systemPath = systemFolder / library;
    if (!system->LibraryExists(systemPath)) {
        log.Error("No local DLL found. No system DLL found. We can't find library " +
                  Quoted(library) + ", which KWOB needs in order to function.");
        return std::nullopt;
    }
    log.Info("System DLL found. Using " + QuotedPath(systemPath) + " for library " +
             Quoted(library));
    return systemPath;
}

}  // namespace

// Tested in this order, and each name is a hard requirement. The array's size must match the names
// given, since a missing one would leave a null pointer that can't become the std::string
// LocateLibrary takes.
const std::array<const char*, 12>& RequisiteLibraries() {
    static const std::array<const char*, 12> libraries{
        "dbghelp.dll", "kernel32.dll", "msvcrt.dll",        "shell32.dll",
        "user32.dll",  "ws2_32.dll",   "dwmapi.dll",        "gdi32.dll",
        "dbghelp.dll", "ole32.dll",    "windowscodecs.dll", "D3DCompiler_47.dll",
    };
    return libraries;
}

bool IsD3D11Supported() { return platform::Current()->CanCreateD3D11Device(); }

bool CheckRequisiteLibraries(const fs::path& installDir, HtmlLog& log) {
    const std::optional<fs::path> systemFolder = platform::Current()->SystemDirectory();
    if (!systemFolder) {
        log.Error("Unable to determine Windows' system directory");
        return false;
    }
    const fs::path localFolder = installDir / Layout().GameBinFolder;
    for (const char* library : RequisiteLibraries()) {
        const std::optional<fs::path> path =
            LocateLibrary(localFolder, *systemFolder, library, log);
        if (!path) return false;
        if (!TestLoadLibrary(log, *path)) {
            log.Error("Requsite library found, but loading it failed");
            return false;
        }
    }
    return true;
}

bool TestLoadLibrary(HtmlLog& log, const fs::path& path) {
    const std::string quoted = QuotedPath(path);
    log.Info("Testing loading library " + quoted + "...");
    const platform::LoadOutcome outcome = platform::Current()->TestLoadLibrary(path);
    if (!outcome.loaded) {
        log.Error("Unable to load library " + quoted +
                  ". Error code: " + std::to_string(outcome.errorCode));
        return false;
    }
    log.Info("Loading succeeded.");
    return true;
}

bool UnblockDll(const fs::path& dll, InstallFlags flags, HtmlLog& log) {
    // Joined as text because the path operator `/` would put a separator between the file name and
    // the stream name.
    const fs::path stream = TextPath(PathText(dll) + ZoneIdentifierStream);
    // A DLL without the mark is the normal case for files that weren't downloaded, and deleting a
    // missing entry would fail.
    if (EntryExists(stream)) {
        DeletePath(stream, flags, log);
        log.Notice("KWOB DLL unblocked");
    } else {
        log.Info("KWOB DLL is not blocked");
    }
    return true;
}
