// Whether the game of an installation directory runs: the rule on each process the platform
// lists, and whose processes count.
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "game/running_game.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// The image path stays as a new RunningProcess has it, so for such a process only the name in the
// program text can decide.
platform::RunningProcess Named(const std::string& programText, bool ownedByCurrentUser = true) {
    platform::RunningProcess process;
    process.programText = programText;
    process.ownedByCurrentUser = ownedByCurrentUser;
    return process;
}

// The program text is just the file name. For TS4_x64.exe the name alone would therefore count,
// and a false answer can only come from the image path.
platform::RunningProcess AtPath(const fs::path& imagePath) {
    platform::RunningProcess process = Named(PathText(imagePath.filename()));
    process.imagePath = imagePath;
    return process;
}

TEST(RunningGame, ProgramTextNamesTheGameByItsFileNameWithoutRegardToCase) {
    struct Case {
        const char* programText;
        bool game;
    };
    // Blanks separate arguments but also occur in folder names, so cutting at the first blank
    // would leave "C:\\Games\\The" of the sixth text. Cutting at the first ".exe" would fail on
    // "my.exercises", and searching the whole text for the name would take the launcher's argument
    // for the game.
    const Case cases[] = {
        {"TS4_x64.exe", true},
        {"ts4_X64.EXE", true},
        {"C:\\Program Files\\EA Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe", true},
        {"Z:/home/player/Games/The Sims 4/Game/Bin/TS4_x64.exe", true},
        {"/usr/bin/TS4_x64.exe", true},
        // Wine's whole Windows command line in the first element.
        {"C:\\Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe -dx11 -noborder", true},
        {"\"C:\\Program Files\\The Sims 4\\Game\\Bin\\TS4_x64.exe\" -dx11", true},
        {"C:\\Games\\my.exercises\\Game\\Bin\\TS4_x64.exe", true},
        // Another program, also one that has the game's path as an argument.
        {"C:\\Games\\The Sims 4\\Game\\Bin\\TS4_DX9_x86.exe", false},
        {"C:\\Launcher\\launcher.exe C:\\Games\\Game\\Bin\\TS4_x64.exe", false},
        {"TS4_x64.exe.bak", false},
        {"TS4_x64", false},
        {"xTS4_x64.exe", false},
        {"", false},
        {"sleep", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameNamedBy(c.programText), c.game) << c.programText;
    }
}

TEST(RunningGame, AKnownImagePathMustBeTheGameOfThatInstallationDirectory) {
    TempDir root;
    const fs::path installDir = root / "The Sims 4";
    const fs::path game = installDir / "Game" / "Bin" / "TS4_x64.exe";
    WriteFile(game, "game");
    // The same file name and content in a second installation, so that only the folder can tell
    // the two apart.
    WriteFile(root / "Other" / "Game" / "Bin" / "TS4_x64.exe", "game");
    struct Case {
        const char* name;
        fs::path imagePath;
        bool counts;
    };
    std::vector<Case> cases = {
        {"the game", game, true},
        {"spelled in another case", root / "THE SIMS 4" / "game" / "bin" / "ts4_X64.exe", true},
        {"through a dot folder", installDir / "Game" / "." / "Bin" / "TS4_x64.exe", true},
        {"the same name in another folder", root / "Other" / "Game" / "Bin" / "TS4_x64.exe", false},
        {"another program in Game/Bin", installDir / "Game" / "Bin" / "TS4_DX9_x86.exe", false},
    };
    std::error_code noLinks;  // a Windows account without the right to make links
    // The overload with an error code doesn't throw. Where the link can't be made, its case is
    // left out and the other cases still run.
    fs::create_directory_symlink(installDir, root / "Alias", noLinks);
    if (!noLinks) {
        cases.push_back({"through a link to the folder",
                         root / "Alias" / "Game" / "Bin" / "TS4_x64.exe", true});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(RunsGameOf(AtPath(c.imagePath), installDir), c.counts) << c.name;
        // In std::filesystem a trailing separator adds an empty last element to a path, so "The
        // Sims 4/" and "The Sims 4" compare unequal unless the rule allows for it.
        EXPECT_EQ(RunsGameOf(AtPath(c.imagePath), TextPath(PathText(installDir) + "/")), c.counts)
            << c.name << ", folder with a trailing separator";
    }
}

TEST(RunningGame, CountsOnlyTheCurrentUsersProcessesAndAsksThePlatformOnce) {
    TempDir root;
    const fs::path installDir = root / "The Sims 4";
    struct Case {
        const char* name;
        std::vector<platform::RunningProcess> processes;
        bool running;
    };
    // The player's game under C:\\G counts although installDir is elsewhere, because without an
    // image path the name is enough. Another user's process is passed over without ending the
    // search: with theirs first and the player's second, the answer is true.
    const Case cases[] = {
        {"nothing runs", {}, false},
        {"other programs", {Named("bash"), Named("C:\\windows\\system32\\services.exe")}, false},
        {"the player's game by name",
         {Named("bash"), Named("C:\\G\\Game\\Bin\\TS4_x64.exe")},
         true},
        {"another user's game", {Named("C:\\G\\Game\\Bin\\TS4_x64.exe", false)}, false},
        {"another user's and the player's",
         {Named("TS4_x64.exe", false), Named("TS4_x64.exe")},
         true},
        {"the game of another installation",
         {AtPath(root / "Other" / "Game" / "Bin" / "TS4_x64.exe")},
         false},
        {"the game of this installation",
         {AtPath(installDir / "Game" / "Bin" / "TS4_x64.exe")},
         true},
    };
    for (const Case& c : cases) {
        // A new fake for each case starts its query count afresh, so the expected 1 is for this
        // one call.
        FakePlatform fake;
        fake.processes = c.processes;
        ScopedFakePlatform scope(fake);
        EXPECT_EQ(IsGameRunning(*platform::Current(), installDir), c.running) << c.name;
        // One query is also expected for an empty list and for a list without a match.
        EXPECT_EQ(fake.processQueries, 1) << c.name;
    }
}

}  // namespace
