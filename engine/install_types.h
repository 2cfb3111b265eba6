// The types that every engine operation shares: the flags word and the engine's exception.
#pragma once

#include <stdexcept>
#include <string>

// Bit word handed to every operation that can change the disk.
using InstallFlags = unsigned int;
constexpr InstallFlags SimulateFlag = 1;      // log a notice in place of each change
constexpr InstallFlags ModifyConfigFlag = 4;  // switch forcedx9 off in Options.ini
// Under Wine: leave the game's own DLL override in the prefix's registry alone (unattended
// --no-dll-override); the verdict is still logged.
constexpr InstallFlags SkipDllOverrideFlag = 8;

// Returns whether the simulate bit of `flags` is set. Never throws.
constexpr bool IsSimulated(InstallFlags flags) { return (flags & SimulateFlag) != 0; }

// The engine's own failures; what() is the message.
class InstallError : public std::runtime_error {
public:
    explicit InstallError(const std::string& message) : std::runtime_error(message) {}
};
