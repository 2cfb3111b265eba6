/*
 * Carries out the mod's installation and its removal, for a game folder and a documents folder
 * that the caller has already chosen. An installation first checks the folders and test-loads the
 * DLLs, then copies the package's files and edits the settings; a step reports failure by
 * throwing, and InstallMod turns the exception into log lines and a false result. An
 * uninstallation lets exceptions through, and its wrapper logs them on the way. The flags word
 * goes down to the steps that change the disk. Package files are taken from the current working
 * directory, so that must stay the package's folder for the whole run.
 */
#include "install.h"

#include "configuration_edits.h"
#include "file_operations.h"
#include "game/mod_dll.h"
#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "library_checks.h"
#include "platform/platform.h"
#include "text/path_text.h"
#include "game/prefix_owner.h"
#include "game/served_user.h"
#include "game/test_load_order.h"
#include "text/unicode.h"

namespace fs = std::filesystem;

namespace {

// "Mmm dd yyyy", the compiler's form of the day this file was built.
constexpr const char* BuildDate = __DATE__;

// What the folder checks found, kept by InstallMod outside its try block so that the failure
// handler can still report it. Both start as false, so a folder whose check was never reached, or
// threw, is reported as "No".
struct DirectoryValidity {
    bool installDir = false;
    bool docsDir = false;
};

const char* YesNo(bool value) { return value ? "Yes" : "No"; }

// An invalid folder only earns a warning here; the run goes on. Each answer is stored as soon as
// it is known: if the first check passes and the second throws, the handler reports "Install Dir
// Valid? Yes. Docs Dir Valid? No."
void CheckDirectories(const fs::path& installDir, const fs::path& docsDir,
                      DirectoryValidity& validity, HtmlLog& log) {
    validity.installDir = IsValidInstallDirectory(installDir);
    if (!validity.installDir) {
        log.Warning("Specified Sims 4 installation directory does not appear to be valid");
    }
    validity.docsDir = IsValidDocumentsDirectory(docsDir);
    if (!validity.docsDir) {
        log.Warning("Specified Sims 4 documents directory does not appear to be valid.");
    }
}

// Runs ahead of the copying steps, so a missing library or a DLL that won't load ends the
// installation while the game's folders are still as they were.
void CheckLibrariesAndModDll(const fs::path& installDir, HtmlLog& log) {
    log.Info("Checking system for requisite libraries...");
    if (!CheckRequisiteLibraries(installDir, log)) throw InstallError("Requisite library missing");
    log.Info("Looks like all the libraries we need are there. Proceeding...");
    log.Info("Testing KWOB DLL...");
    // The DLL is tested where it lies in the package, because at this point it has not been copied
    // into Game\Bin yet.
    const fs::path modDll = fs::current_path() / Layout().ModDllName;
    if (!TestLoadLibrary(log, modDll)) {
        ExplainFailedModDllLoad(*platform::Current(), modDll, log);
        throw InstallError("Unable to load the KWOB DLL");
    }
}

void InstallDll(const fs::path& installDir, const fs::path& docsDir, InstallFlags flags,
                HtmlLog& log) {
    log.Info("Installing DLL and related files...");
    const fs::path binFolder = installDir / Layout().GameBinFolder;
    // The owner has to be asked before the copy: afterwards the file under this name is the mod's,
    // and the player's DLL could no longer be told apart or set aside.
    if (GameDllOwner(installDir, docsDir) == DllOwner::Player) {
        SetAsidePlayersDll(binFolder / Layout().ModDllName, flags, log);
    }
    CopyRelative(fs::current_path(), binFolder, Layout().ModDllName, flags, log);
    // Works on the installed copy, not the package's, so it must follow the copy.
    UnblockDll(binFolder / Layout().ModDllName, flags, log);
}

void InstallDocuments(const fs::path& installDir, const fs::path& docsDir,
                      const fs::path& modDocsFolder, InstallFlags flags, HtmlLog& log) {
    log.Info("Installing KWOB documents files...");
    CopyRelative(fs::current_path(), docsDir, Layout().ModDocumentsFolderName, flags, log);
    // Writes into the mod's documents folder, the same one that the copy above fills, so the
    // settings come second and the package's files can't replace them.
    WriteTillwickSettings(modDocsFolder, installDir, flags, log);
}

void ReplaceModFolder(const fs::path& docsDir, InstallFlags flags, HtmlLog& log) {
    log.Info("Installing Sims 4 mod files...");
    log.Info("Removing old KWOB mod...");
    const fs::path modsFolder = docsDir / Layout().ModsFolderName;
    const fs::path installedMod = modsFolder / Layout().ModFolderName;
    // The old folder goes as a whole, so files that the new package no longer contains don't
    // linger beside the new ones. A first installation has no such folder, and deleting a missing
    // entry fails, hence the test.
    if (EntryExists(installedMod)) DeletePath(installedMod, flags, log);
    log.Info("Installing new KWOB mod...");
    CopyRelative(fs::current_path(), modsFolder, Layout().ModFolderName, flags, log);
}

// Deletes the mod's DLL and gives back the one it replaced; another program's DLL stays, so
// that one put back by an earlier uninstallation survives the next. Without any DLL, the
// deletion fails as every missing entry does.
// Returns whether another program's d3d11.dll is in Game\Bin afterwards: the player's own,
// kept where it is, or its backup given back.
bool RemoveModDll(const fs::path& installDir, const fs::path& docsDir, InstallFlags flags,
                  HtmlLog& log) {
    const fs::path dll = installDir / Layout().GameBinFolder / Layout().ModDllName;
    // Asked before anything is deleted, since the answer depends on the DLL that is there now.
    const DllOwner owner = GameDllOwner(installDir, docsDir);
    if (owner == DllOwner::Player) {
        KeepPlayersDll(dll, log);
        return true;
    }
    DeletePath(dll, flags, log);
    // The backup returns under the name that the deletion has just freed, so this can't come
    // earlier. If the owner is neither the player nor the mod, which gets this far when a
    // simulated deletion doesn't fail, no backup is looked for and the result is false.
    return owner == DllOwner::Mod && GiveBackPlayersDll(dll, flags, log);
}

// Stops before the first change where root would leave its own files in another user's Wine
// prefix.
void RefuseAnotherUsersPrefix(const platform::Platform& machine) {
    if (const std::optional<std::string> refusal = AnotherUsersPrefixRefusal(machine))
        throw InstallError(*refusal);
}

// When the documents folder is another user's than the process's, says whose: the first line
// of a run, so that a player whose installer an administrator elevated sees which profile it
// changes.
void LogServedUser(platform::Platform& machine, HtmlLog& log) {
    if (const std::optional<std::string> line = ServedUserLogLine(machine)) log.Info(*line);
}

// Steps of the installation that the failure handler covers.
void RunInstallSteps(const platform::Platform& machine, const fs::path& installDir,
                     const fs::path& docsDir, const fs::path& modDocsFolder, InstallFlags flags,
                     DirectoryValidity& validity, HtmlLog& log) {
    log.Info("Using KWOB Install Library, built on " + std::string(BuildDate));
    CheckDirectories(installDir, docsDir, validity, log);
    CheckLibrariesAndModDll(installDir, log);
    RefuseAnotherUsersPrefix(machine);
    log.Info("Backing up Settings.ini file if it exists...");
    // Must come before InstallDocuments, which copies the package's files over the folder that
    // holds Settings.ini.
    BackupFile(modDocsFolder / "Settings.ini", flags, log);
    InstallDll(installDir, docsDir, flags, log);
    InstallDocuments(installDir, docsDir, modDocsFolder, flags, log);
    ReplaceModFolder(docsDir, flags, log);
    log.Info("Modifying Sims 4 Options.ini file...");
    // Left until last, so that a failure in an earlier step leaves the game's own options as they
    // were.
    ModifyOptionsIni(docsDir / Layout().OptionsFileName, flags, log);
    log.Info("Mod installed successfully.");
}

// Under --simulate, the notice that the simulated `procedure` ("installation",
// "uninstallation") ends here and changed nothing. Throws as HtmlLog::Notice.
void NoticeSimulationEnd(InstallFlags flags, const std::string& procedure, HtmlLog& log) {
    if (IsSimulated(flags)) {
        log.Notice("Simulate: This is the end of the simulated " + procedure +
                   ". Absolutely nothing was changed.");
    }
}

}  // namespace

bool InstallMod(const fs::path& installDir, const fs::path& docsDir, InstallFlags flags,
                HtmlLog& log) {
    const fs::path modDocsFolder = docsDir / Layout().ModDocumentsFolderName;
    // Holding the shared pointer keeps this machine alive until the function ends, so the
    // references handed to the steps stay valid even if another machine is installed meanwhile.
    const std::shared_ptr<platform::Platform> machine = platform::Current();
    LogServedUser(*machine, log);
    log.Info("Sims 4 Install Dir: " + PathText(installDir));
    log.Info("Sims 4 Documents Dir: " + PathText(docsDir));
    log.Info("KWOB Documents Dir: " + PathText(modDocsFolder));
    DirectoryValidity validity;
    try {
        RunInstallSteps(*machine, installDir, docsDir, modDocsFolder, flags, validity, log);
    } catch (const std::exception& error) {
        log.Error("Installer failed!: " + std::string(error.what()));
        log.Info("Further Information: Install Dir Valid? " +
                 std::string(YesNo(validity.installDir)) + ". Docs Dir Valid? " +
                 YesNo(validity.docsDir) + ".");
        // Nothing is rolled back: if replacing the mod folder fails, the DLL and documents files
        // copied before it stay in place. The load order step below is skipped as well.
        return false;
    }
    log.Info("Installation complete. Looks like everything worked ok.");
    NoticeSimulationEnd(flags, "installation", log);
    // Stands after the try block and the completion line, so whatever it reports, a finished
    // installation still returns true.
    SetAndReportGameLoadOrder(*machine, GamePrefixOf(*machine), installDir, flags, log);
    return true;
}

void UninstallMod(const fs::path& installDir, const fs::path& docsDir, InstallFlags flags,
                  HtmlLog& log) {
    const std::shared_ptr<platform::Platform> machine = platform::Current();
    LogServedUser(*machine, log);
    log.Info("Uninstalling KWOB...");
    RefuseAnotherUsersPrefix(*machine);
    // The DLL goes first, and a failure here leaves both folders untouched: with no DLL in
    // Game\Bin, a real run throws before either folder is deleted. The answer is kept for the
    // override step at the end, which has to know whether another program's d3d11.dll remains.
    const bool anotherDllStays = RemoveModDll(installDir, docsDir, flags, log);
    DeletePath(docsDir / Layout().ModsFolderName / Layout().ModFolderName, flags, log);
    DeletePath(docsDir / Layout().ModDocumentsFolderName, flags, log);
    log.Info("Uninstallation complete. Thanks for trying KWOB.");
    NoticeSimulationEnd(flags, "uninstallation", log);
    RemoveGameDllOverride(*machine, GamePrefixOf(*machine), flags, anotherDllStays, log);
}

void UninstallRecordingFailure(const fs::path& installDir, const fs::path& docsDir,
                               InstallFlags flags, HtmlLog& log) {
    try {
        UninstallMod(installDir, docsDir, flags, log);
    } catch (const std::exception& error) {
        log.Error("Uninstaller failed!: ", error.what());
        // A bare throw passes on the original exception object, so the caller can still tell an
        // InstallError from a filesystem_error; throwing `error` would copy only its
        // std::exception part.
        throw;
    }
}
