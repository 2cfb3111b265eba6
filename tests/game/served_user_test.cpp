// Whose documents folder and per-user registry values the engine uses, for each answer that
// the platform can give about the user whose desktop started the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fake_platform.h"
#include "game_directories.h"
#include "game/served_user.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "text/unicode.h"

namespace fs = std::filesystem;
using platform::RegistryHive;
using platform::RegistryView;

namespace {

const char* const PlayerSid = "S-1-5-21-1004336348-1177238915-682003330-1001";
const FakePlatform::RegistryName OwnSteamPath{RegistryHive::CurrentUser, RegistryView::Own,
                                              "Software\\Valve\\Steam", "SteamPath"};
const FakePlatform::RegistryName PlayersSteamPath{
    RegistryHive::Users, RegistryView::Own, std::string(PlayerSid) + "\\Software\\Valve\\Steam",
    "SteamPath"};

// What the platform says about the desktop's user.
enum class Desktop { None, SameAccount, OtherWithFolder, OtherWithoutFolder };

struct ServedUserCase {
    const char* name;
    Desktop desktop;
    // Whose answers the engine uses: the player's (the desktop's user) or the administrator's
    // (the process's own user).
    bool playersAnswers;
};

void PrintTo(const ServedUserCase& c, std::ostream* os) { *os << c.name; }

// The administrator runs the process; the player, whose desktop started it, has the game's
// documents folder and a Steam of their own.
class ServedUserMachine : public testing::Test {
protected:
    ServedUserMachine() {
        fake.documentsFolder = temp / "Admin" / "Documents";
        MakeDocumentsFolder(temp / "Admin" / "Documents");
        MakeDocumentsFolder(temp / "Anna" / "Documents");
        fake.SetRegistryText(OwnSteamPath, "C:\\Admin\\Steam");
        fake.SetRegistryText(PlayersSteamPath, "D:\\Anna\\Steam");
    }

    static void MakeDocumentsFolder(const fs::path& documents) {
        const fs::path game = documents / "Electronic Arts" / "The Sims 4";
        fs::create_directories(game / "Mods");
        WriteFile(game / "Options.ini", "");
    }

    void SetDesktop(Desktop desktop) {
        if (desktop == Desktop::None) return;
        platform::DesktopUser user;
        user.sid = PlayerSid;
        user.name = desktop == Desktop::SameAccount ? "Admin" : "Anna";
        user.runsTheProcess = desktop == Desktop::SameAccount;
        user.processUserName = "Admin";
        if (desktop == Desktop::SameAccount) user.documentsFolder = *fake.documentsFolder;
        if (desktop == Desktop::OtherWithFolder) user.documentsFolder = temp / "Anna" / "Documents";
        fake.desktopUser = user;
    }

    TempDir temp;
    FakePlatform fake;
};

class ServedUser : public ServedUserMachine, public testing::WithParamInterface<ServedUserCase> {};

TEST_P(ServedUser, DocumentsFolderRegistryAndLogLineFollowTheRule) {
    const ServedUserCase& c = GetParam();
    SetDesktop(c.desktop);
    ScopedFakePlatform scope(fake);
    const fs::path documents = temp / (c.playersAnswers ? "Anna" : "Admin") / "Documents";
    EXPECT_EQ(GetUserDocumentsDirectory(), documents);
    EXPECT_EQ(FindDocumentsDirectory(), documents / "Electronic Arts" / "The Sims 4");
    EXPECT_EQ(PathText(ReadSteamFolder().value()),
              c.playersAnswers ? "D:\\Anna\\Steam" : "C:\\Admin\\Steam");
    const std::optional<std::string> line = ServedUserLogLine(*platform::Current());
    if (c.playersAnswers) {
        EXPECT_EQ(line,
                  "Using the documents folder of Anna, who started the installer; it runs "
                  "as Admin.");
    } else {
        EXPECT_EQ(line, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Rule, ServedUser,
                         testing::Values(ServedUserCase{"same_user", Desktop::SameAccount, false},
                                         ServedUserCase{"other_user_with_documents",
                                                        Desktop::OtherWithFolder, true},
                                         ServedUserCase{"other_user_whose_folder_cannot_be_asked",
                                                        Desktop::OtherWithoutFolder, false},
                                         ServedUserCase{"no_desktop_user", Desktop::None, false}),
                         [](const testing::TestParamInfo<ServedUserCase>& info) {
                             return std::string(info.param.name);
                         });

// The player's hive may be unreadable to the administrator, or hold no Steam: the
// administrator's value is used then, as before, while the documents folder stays the
// player's.
TEST_F(ServedUserMachine, APerUserValueMissingFromThePlayersHiveIsTheProcessOwnUsers) {
    SetDesktop(Desktop::OtherWithFolder);
    fake.registryValues.erase(PlayersSteamPath);
    ScopedFakePlatform scope(fake);
    EXPECT_EQ(PathText(ReadSteamFolder().value()), "C:\\Admin\\Steam");
    EXPECT_EQ(GetUserDocumentsDirectory(), temp / "Anna" / "Documents");
}

}  // namespace
