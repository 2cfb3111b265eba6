// The real process snapshot under Wine: a stand-in TS4_x64.exe in the game's Game\Bin counts
// for that installation directory only, by its image path, whatever the case of the folder's
// spelling; the same program in another folder does not.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/running_game.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A copy of the stand-in game started in `folder`, killed when it goes.
class RunningCopy {
public:
    explicit RunningCopy(const fs::path& folder) {
        fs::create_directories(folder);
        const fs::path program = folder / "TS4_x64.exe";
        fs::copy_file(FixtureDir() / "TS4_x64.exe", program, fs::copy_options::overwrite_existing);
        std::wstring commandLine = L"\"" + program.wstring() + L"\" 120";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // Without a console: a console program that a program without one starts gets a new
        // console, whose server (conhost) takes over the test's output and can outlive the
        // game, so that ctest would wait for that output until the test times out.
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                            DETACHED_PROCESS, nullptr, nullptr, &startup, &m_process)) {
            throw std::runtime_error("cannot start the stand-in game");
        }
    }
    ~RunningCopy() {
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, 10000);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    RunningCopy(const RunningCopy&) = delete;
    RunningCopy& operator=(const RunningCopy&) = delete;

private:
    PROCESS_INFORMATION m_process{};
};

// Whether the check answers `running` for `installDir` within a few seconds.
bool Becomes(const fs::path& installDir, bool running) {
    for (int tries = 0; tries < 100; ++tries) {
        if (IsGameRunning(*platform::Current(), installDir) == running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(WineRunningGame, TheGameCountsByItsImagePathInItsOwnInstallationOnly) {
    TempDir root;
    const fs::path installDir = root / "The Sims 4";
    const fs::path otherInstall = root / "Elsewhere";
    fs::create_directories(installDir);
    fs::create_directories(otherInstall);
    ASSERT_FALSE(IsGameRunning(*platform::Current(), installDir)) << "a game runs already";
    {
        RunningCopy elsewhere(otherInstall / "Game" / "Bin");
        ASSERT_TRUE(Becomes(otherInstall, true)) << "the snapshot does not show the stand-in";
        EXPECT_FALSE(IsGameRunning(*platform::Current(), installDir))
            << "the same name in another folder";
    }
    {
        RunningCopy game(installDir / "Game" / "Bin");
        EXPECT_TRUE(Becomes(installDir, true));
        EXPECT_TRUE(IsGameRunning(*platform::Current(), root / "THE SIMS 4"))
            << "the folder spelled in another case";
        EXPECT_TRUE(IsGameRunning(*platform::Current(), fs::path(installDir.wstring() + L"\\")))
            << "trailing separator";
        EXPECT_FALSE(IsGameRunning(*platform::Current(), otherInstall));
    }
    EXPECT_TRUE(Becomes(installDir, false)) << "after the game ended";
}

}  // namespace
