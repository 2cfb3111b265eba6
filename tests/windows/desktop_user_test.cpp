// The user whose desktop started the program, through the real Win32 calls. Wine has one
// user, who runs every process of the session: every per-user answer stays the process's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game_directories.h"
#include "platform/desktop_user.h"
#include "platform/platform.h"
#include "game/served_user.h"
#include "text/path_text.h"
#include "text/unicode.h"
#include "wine_machine.h"

namespace {

using platform::RegistryHive;
using platform::RegistryView;

// The process of Wine's desktop window (explorer.exe): another process of the session, whose
// token is opened as the shell's is on Windows.
DWORD DesktopProcessId() {
    DWORD id = 0;
    GetWindowThreadProcessId(GetDesktopWindow(), &id);
    return id;
}

// Wine's desktop runs no shell window, so no desktop user is found: the documents folder is
// the process's own, and the log names no other user.
TEST(WineDesktopUser, NothingChangesForTheOneUser) {
    const std::optional<platform::DesktopUser> desktop = platform::Native().DesktopUserOfSession();
    ASSERT_EQ(desktop.has_value(), GetShellWindow() != nullptr);
    if (desktop) {
        EXPECT_TRUE(desktop->runsTheProcess);
    }
    const std::optional<std::filesystem::path> own = platform::Native().UserDocumentsFolder();
    ASSERT_TRUE(own.has_value());
    ForgetServedUser();
    EXPECT_EQ(GetUserDocumentsDirectory(), *own);
    ForgetServedUser();
    EXPECT_EQ(ServedUserLogLine(*platform::Current()), std::nullopt);
}

// The user of another process of the session, read from its token, is the process's own user,
// and the documents folder asked with that token is the process's own.
TEST(WineDesktopUser, AnotherProcessOfTheSessionHasTheProcessOwnUserAndDocumentsFolder) {
    const DWORD id = DesktopProcessId();
    ASSERT_NE(id, 0u);
    ASSERT_NE(id, GetCurrentProcessId());
    const std::optional<platform::DesktopUser> user = platform::UserOfProcess(id);
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(user->runsTheProcess);
    EXPECT_EQ(user->sid.rfind("S-1-5-21-", 0), 0u) << user->sid;
    EXPECT_FALSE(user->name.empty());
    EXPECT_NE(user->name, user->sid) << "the account's name is looked up";
    EXPECT_EQ(user->name, user->processUserName);
    const std::optional<std::filesystem::path> own = platform::Native().UserDocumentsFolder();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(user->documentsFolder, own);
}

// Steam's per-user folder is still read from the process's own hive, which is the same hive
// as that user's under HKEY_USERS.
TEST(WineDesktopUser, PerUserRegistryValuesStillRead) {
    const ScopedSteamRegistryKeys noSteam;
    ASSERT_EQ(test_registry::SetValue("HKCU\\Software\\Valve\\Steam", "SteamPath", "c:/kwob steam"),
              0);
    const std::optional<std::filesystem::path> steam = ReadSteamFolder();
    ASSERT_TRUE(steam.has_value());
    EXPECT_EQ(PathText(*steam), "c:/kwob steam");

    const std::optional<platform::DesktopUser> user = platform::UserOfProcess(DesktopProcessId());
    ASSERT_TRUE(user.has_value());
    const std::optional<std::string> own = platform::Native().ReadRegistryValue(
        RegistryHive::CurrentUser, RegistryView::Own, "Software\\Valve\\Steam", "SteamPath", 520);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(platform::Native().ReadRegistryValue(RegistryHive::Users, RegistryView::Own,
                                                   user->sid + "\\Software\\Valve\\Steam",
                                                   "SteamPath", 520),
              own);
}

}  // namespace
