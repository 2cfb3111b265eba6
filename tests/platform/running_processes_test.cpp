// The real process list of Linux: a stand-in for the game, started as Wine shows a Windows
// program, and a real Windows program started with Wine, both found by the native check.
// These tests take the test resource "game_process" whole: while a stand-in runs, every
// real check on the machine answers that the game runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/platform.h"
#include "platform/processes.h"
#include "game/running_game.h"
#include "stand_in_process.h"
#include "temp_dir.h"
#include "text/path_text.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each call reads the list anew and returns it by value, so two calls in one test can see
// different processes.
std::vector<platform::RunningProcess> Listed() { return platform::Native().RunningProcesses(); }

// The match is exact, including letter case, and the first of several equal entries wins. The
// pointer points into `processes`, so it is good only while that vector lives. The waiting lambdas
// may pass a temporary list because they compare the pointer with nullptr before the list is
// destroyed.
const platform::RunningProcess* FindListed(const std::vector<platform::RunningProcess>& processes,
                                           const std::string& programText) {
    const auto found = std::find_if(processes.begin(), processes.end(),
                                    [&](const auto& p) { return p.programText == programText; });
    return found == processes.end() ? nullptr : &*found;
}

// Waits up to `limit` until `condition` holds; answers whether it did.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The deadline is looked at only after the condition has failed, so the condition runs at
        // least once and once more after the last sleep. A slow condition can make the wait longer
        // than `limit`.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

TEST(RunningProcesses, AStandInWithTheGamesWindowsNameCountsUntilItEnds) {
    TempDir anyInstallation;
    const std::string folder = "C:\\kwob-" + std::to_string(getpid()) + "\\Game\\Bin\\";
    struct Case {
        std::string firstElement;
        bool game;
    };
    const Case cases[] = {
        {folder + "TS4_x64.exe", true},
        {folder + "ts4_x64.EXE", true},
        {folder + "TS4_x64.exe -dx11 -noborder", true},
        {folder + "TS4_DX9_x86.exe", false},
    };
    ASSERT_FALSE(IsGameRunning(*platform::Current(), anyInstallation.path()))
        << "a game or stand-in runs already";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstElement);
        StandInProcess standIn(StandInProcess::SleepingAs(c.firstElement));
        ASSERT_TRUE(WaitFor([&] { return FindListed(Listed(), c.firstElement) != nullptr; }, 10s));
        const std::vector<platform::RunningProcess> processes = Listed();
        const platform::RunningProcess* listed = FindListed(processes, c.firstElement);
        ASSERT_NE(listed, nullptr);
        EXPECT_TRUE(listed->ownedByCurrentUser);
        EXPECT_FALSE(listed->imagePath) << "Linux knows no Windows image path";
        EXPECT_EQ(IsGameRunning(*platform::Current(), anyInstallation.path()), c.game);

        standIn.Stop();
        EXPECT_EQ(FindListed(Listed(), c.firstElement), nullptr);
        EXPECT_FALSE(IsGameRunning(*platform::Current(), anyInstallation.path()));
    }
}

TEST(RunningProcesses, AnotherUsersGameDoesNotCount) {
    if (getuid() != 0) {
        // The system's first process is root's.
        const std::string init = FirstCommandLineElement(1);
        if (init.empty()) GTEST_SKIP() << "the first process's command line is hidden";
        const std::vector<platform::RunningProcess> processes = Listed();
        const platform::RunningProcess* listed = FindListed(processes, init);
        ASSERT_NE(listed, nullptr);
        EXPECT_FALSE(listed->ownedByCurrentUser);
        GTEST_SKIP() << "not root: no stand-in can run as another user";
    }
    TempDir anyInstallation;
    const std::string game = "C:\\kwob-nobody-" + std::to_string(getpid()) + "\\TS4_x64.exe";
    std::vector<std::string> argv{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    for (const std::string& word : StandInProcess::SleepingAs(game)) argv.push_back(word);
    StandInProcess standIn(argv);
    ASSERT_TRUE(WaitFor([&] { return FindListed(Listed(), game) != nullptr; }, 10s));
    const std::vector<platform::RunningProcess> processes = Listed();
    EXPECT_FALSE(FindListed(processes, game)->ownedByCurrentUser);
    EXPECT_FALSE(IsGameRunning(*platform::Current(), anyInstallation.path()));
}

TEST(RunningProcesses, ProcessesThatEndWhileTheListIsReadAreLeftOutQuietly) {
    // A /proc as the reader finds it while processes end: every state that a process ending
    // between the folder's listing and the reading of its entries leaves behind, beside two
    // processes that keep running.
    TempDir proc;
    const std::string game = "C:\\Games\\The Sims 4\\Game\\Bin\\TS4_x64.exe";
    WriteFile(proc / "100" / "cmdline", game + std::string("\0-dx11\0", 7));
    // Listed, then gone before its folder is looked at.
    fs::create_directory_symlink(proc / "ended", proc / "200");
    // Gone after its folder was looked at, before its command line is read.
    fs::create_directory(proc / "300");
    // Ended, not yet reaped: a zombie shows an empty command line.
    WriteFile(proc / "400" / "cmdline", "");
    // Gone while its command line is read: the read fails.
    fs::create_directories(proc / "500" / "cmdline");
    WriteFile(proc / "600" / "cmdline", std::string("/usr/bin/bash\0", 14));
    // Not a process: the link to the reader itself.
    fs::create_directory_symlink(proc / "100", proc / "self");

    std::vector<std::string> listed;
    for (const platform::RunningProcess& process : platform::ListProcessesIn(proc.path())) {
        listed.push_back(process.programText);
        EXPECT_TRUE(process.ownedByCurrentUser) << process.programText;
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"/usr/bin/bash", game}));

    // The whole folder gone: nothing listed, nothing thrown.
    EXPECT_TRUE(platform::ListProcessesIn(proc / "gone").empty());
}

// The path of `program` in PATH, or "" when there is none.
std::string InPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    // For "/bin:/usr/bin" (13 characters), the first round takes 0 to 4, the second 5 to 13, and
    // `start` becomes 14, which ends the loop. The `<=` also lets an empty last entry have its
    // round; its candidate is the bare program name, looked up in the current folder.
    for (std::size_t start = 0; start <= folders.size();) {
        // find returns npos when no colon is left; min turns that into the end of the text.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return "";
}

TEST(RunningProcesses, AWindowsProgramStartedWithWineIsFoundByTheNativeCheck) {
    const std::string wine = InPath("wine");
    if (wine.empty()) GTEST_SKIP() << "Wine is not installed";
    TempDir root;
    const fs::path bin = root / "The Sims 4" / "Game" / "Bin";
    fs::create_directories(bin);
    fs::copy_file(FixtureDir() / "TS4_x64.exe", bin / "TS4_x64.exe");
    const std::vector<std::string> environment{"WINEPREFIX=" + PathText(root / "prefix"),
                                               "WINEDEBUG=-all",
                                               "WINEDLLOVERRIDES=mscoree,mshtml="};
    StandInProcess game({wine, PathText(bin / "TS4_x64.exe"), "300"}, environment);
    // A fresh prefix is made first, which takes a while.
    const bool found =
        WaitFor([&] { return IsGameRunning(*platform::Current(), root / "The Sims 4"); }, 240s);
    EXPECT_TRUE(found);
    for (const platform::RunningProcess& process : Listed()) {
        if (GameNamedBy(process.programText)) {
            std::cout << "Wine shows the game as \"" << process.programText << "\"\n";
        }
    }
    game.Stop();
    StandInProcess({"wineserver", "-k"}, environment).Wait();
    EXPECT_FALSE(IsGameRunning(*platform::Current(), root / "The Sims 4"));
}

}  // namespace
