// The two procedures that the wizards run.
#pragma once

#include <filesystem>

#include "install_types.h"

class HtmlLog;

// Installs the mod from the package in the current working directory into the game's
// installation directory `installDir` and documents directory `docsDir`, reporting every
// step to `log`. Catches every std::exception of the installation and logs it as the run's
// closing error; only a failure to turn the two directories into text passes to the caller.
// Returns true when the installation ran to its end ("Installation complete." written),
// false after a logged failure.
bool InstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                InstallFlags flags, HtmlLog& log);

// Removes the installed DLL, the mod folder in Mods and the mod's documents folder, in that
// order, reporting to `log`. Catches nothing: InstallError when an entry is missing (real
// mode), std::filesystem::filesystem_error for other failures.
void UninstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                  InstallFlags flags, HtmlLog& log);
