// The two procedures that the wizards run.
#pragma once

#include <filesystem>

#include "install_types.h"

class HtmlLog;

// Installs the mod from the package in the current working directory into the game's
// installation directory `installDir` and documents directory `docsDir`, reporting every
// step to `log`; the first line names the user whose documents folder is used when it is not
// the process's own user (ServedUserLogLine). Another program's d3d11.dll in Game\Bin is
// first set aside as d3d11.dll.backup. Catches every std::exception of the installation and
// logs it as the run's closing error; only a failure to turn the two directories into text
// passes to the caller. Under Wine a successful run ends with the game's DLL override step and
// the verdict on the mod's d3d11.dll (SetAndReportGameLoadOrder), which never change the
// result. Returns true when the installation ran to its end ("Installation complete."
// written), false after a logged failure.
bool InstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                InstallFlags flags, HtmlLog& log);

// Removes the installed DLL, the mod folder in Mods and the mod's documents folder, in that
// order, reporting to `log`, with the same first line as InstallMod. Another program's
// d3d11.dll is left in place; after the mod's is deleted, a d3d11.dll.backup is renamed back
// to d3d11.dll; under Wine, last, the game's DLL override that an installation set goes
// (RemoveGameDllOverride). Catches nothing: InstallError when an entry is missing (real mode),
// std::filesystem::filesystem_error for other failures.
void UninstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                  InstallFlags flags, HtmlLog& log);

// Runs UninstallMod with these arguments. A std::exception that leaves it is first written
// into `log` as the error line "Uninstaller failed!: " + its message, since the log is where
// the player looks for what happened, and then passes on unchanged.
void UninstallRecordingFailure(const std::filesystem::path& installDir,
                               const std::filesystem::path& docsDir, InstallFlags flags,
                               HtmlLog& log);
