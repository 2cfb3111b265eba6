// The two procedures that the wizards run, and the types that every engine operation shares.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

class HtmlLog;

// Bit word handed to every operation that can change the disk.
using InstallFlags = unsigned int;
constexpr InstallFlags SimulateFlag = 1;      // log a notice in place of each change
constexpr InstallFlags ModifyConfigFlag = 4;  // switch forcedx9 off in Options.ini

// Returns whether the simulate bit of `flags` is set. Never throws.
constexpr bool IsSimulated(InstallFlags flags) { return (flags & SimulateFlag) != 0; }

// The engine's own failures; what() is the message.
class InstallError : public std::runtime_error {
public:
    explicit InstallError(const std::string& message) : std::runtime_error(message) {}
};

// Installs the mod from the package in the current working directory into the game's
// installation directory `installDir` and documents directory `docsDir`, reporting every
// step to `log`. Catches every std::exception of the installation and logs it as the run's
// closing error; only a failure to turn the two directories into text passes to the caller.
void InstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                InstallFlags flags, HtmlLog& log);

// Removes the installed DLL, the mod folder in Mods and the mod's documents folder, in that
// order, reporting to `log`. Catches nothing: InstallError when an entry is missing (real
// mode), std::filesystem::filesystem_error for other failures.
void UninstallMod(const std::filesystem::path& installDir, const std::filesystem::path& docsDir,
                  InstallFlags flags, HtmlLog& log);
