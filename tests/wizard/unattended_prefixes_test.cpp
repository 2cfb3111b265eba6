// Unattended runs against the player's launchers laid out in a home, with the prefix that the
// program's start-up chooses: which prefix a run uses, and what it says about the others.
#include <gtest/gtest.h>

#include <sstream>

#include "game/prefixes.h"
#include "kwob_installer.h"
#include "launcher_home.h"
#include "platform/posix_system.h"
#include "prefix_builder.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "unattended.h"

namespace fs = std::filesystem;

namespace {

// A home without any launcher, no WINEPREFIX, and no prefix chosen yet.
class UnattendedPrefixes : public testing::Test, public LauncherHome {
public:
    // A prefix at `root` (relative to the home) as a player's game has it.
    PlayersPrefix GamePrefix(const fs::path& root) {
        return MakePlayersPrefix(home / root, platform::LoginName(), FixtureDir() / "x64.dll");
    }
};

// The first prefix with the game is used and a note names the others and --prefix; with
// --prefix there is no note.
TEST_F(UnattendedPrefixes, RunNotesTheOtherPrefixes) {
    const PlayersPrefix lutris = GamePrefix("Games/ea-app");
    WriteFile(home / ".local/share/lutris/games/ea-app.yml", LutrisGameYml(lutris.root));
    const PlayersPrefix bottle = GamePrefix(".local/share/bottles/bottles/EA");
    struct Case {
        std::optional<fs::path> prefix;
        std::string note;
        fs::path used;
    };
    const Case cases[] = {
        {std::nullopt,
         "note: The Sims 4 is in several Wine prefixes; this run uses Lutris \u2014 " +
             PathText(lutris.root) + ". The others: Bottles \u2014 " + PathText(bottle.root) +
             ". Choose one with --prefix DIR.\n",
         lutris.installDir},
        {bottle.root, "", bottle.installDir},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const UnattendedRequest request{
            UninstallMode, SimulateFlag, {std::nullopt, std::nullopt, c.prefix}, {}};
        EXPECT_EQ(RunUnattended(request, out, err), RunCompleted) << err.str();
        EXPECT_EQ(err.str(), c.note);
        EXPECT_NE(out.str().find(PathText(c.used)), std::string::npos) << out.str();
    }
}

}  // namespace
