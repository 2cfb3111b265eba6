/*
 * Settles whose per-user data is used, the process's own account or the desktop user that the
 * machine keeps. The registry read and the log line both ask OtherDesktopUserServed, so they
 * follow the same choice while the kept user stays the same.
 */
#include "game/served_user.h"

std::optional<platform::DesktopUser> OtherDesktopUserServed(platform::Platform& machine) {
    std::optional<platform::DesktopUser> desktop = machine.KeptDesktopUser();
    // The same account, or one whose documents folder Windows does not give: the process's
    // own user, whose folders the process can always ask for.
    if (!desktop || desktop->runsTheProcess || !desktop->documentsFolder) return std::nullopt;
    return desktop;
}

std::optional<std::string> ReadServedUserRegistryValue(platform::Platform& machine,
                                                       platform::RegistryView view,
                                                       const std::string& key,
                                                       const std::string& value,
                                                       std::size_t bufferBytes) {
    try {
        if (const std::optional<platform::DesktopUser> other = OtherDesktopUserServed(machine)) {
            // A user's hive sits under their SID in HKEY_USERS, so key "SOFTWARE\X" is read as
            // "<sid>\SOFTWARE\X". A value that is present but empty is returned too; only nullopt
            // goes on to HKEY_CURRENT_USER.
            if (std::optional<std::string> bytes =
                    machine.ReadRegistryValue(platform::RegistryHive::Users, view,
                                              other->sid + "\\" + key, value, bufferBytes)) {
                return bytes;
            }
        }
        return machine.ReadRegistryValue(platform::RegistryHive::CurrentUser, view, key, value,
                                         bufferBytes);
    } catch (const std::exception&) {
        // A failure looks the same to the caller as a value that is not set.
        return std::nullopt;
    }
}

std::optional<std::string> ServedUserLogLine(platform::Platform& machine) {
    const std::optional<platform::DesktopUser> other = OtherDesktopUserServed(machine);
    if (!other) return std::nullopt;
    return "Using the documents folder of " + other->name +
           ", who started the installer; it runs as " + other->processUserName + ".";
}
