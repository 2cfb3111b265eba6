// Whose per-user folders and registry values the installer uses. An administrator's account
// may run the installer for a player with a standard account (Windows asks for the
// administrator's password and runs the program as the administrator); the player's game
// reads the player's documents folder and registry values, not the administrator's.
//
// The rule: the user served is the user whose desktop started the program
// (Platform::DesktopUserOfSession) when another account runs the process and that user's
// documents folder can be asked; in every other case (the same account, a desktop user
// whose documents folder cannot be asked, no desktop user found) it is the process's own
// user, as before. Every per-user answer of the engine follows the one user served.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

// The desktop user that `machine` keeps (Platform::KeptDesktopUser), when the engine serves
// another user than the process's own; nullopt when it serves the process's own user. Never
// throws beyond std::bad_alloc.
std::optional<platform::DesktopUser> OtherDesktopUserServed(platform::Platform& machine);

// The bytes of the per-user registry value `value` of `key` (under HKEY_CURRENT_USER), as
// Platform::ReadRegistryValue reads them on `machine`, from the hive of the user served: for
// another desktop user their hive under HKEY_USERS, and HKEY_CURRENT_USER when that gives nothing
// (the hive cannot be read or lacks the value); for the process's own user
// HKEY_CURRENT_USER. Never throws.
std::optional<std::string> ReadServedUserRegistryValue(platform::Platform& machine,
                                                       platform::RegistryView view,
                                                       const std::string& key,
                                                       const std::string& value,
                                                       std::size_t bufferBytes);

// The log line that says whose documents folder is used when it is another user's than the
// process's on `machine`: "Using the documents folder of <user>, who started the installer;
// it runs as <process's user>."; nullopt when the process's own user is served. Never throws
// beyond std::bad_alloc.
std::optional<std::string> ServedUserLogLine(platform::Platform& machine);
