// Whether The Sims 4 is running, so that nothing touches its files while it holds them: on
// Windows the game keeps Game\Bin\d3d11.dll open, and under Wine it writes its Options.ini
// back when it exits. Nothing here writes to the log.
#pragma once

#include <filesystem>
#include <string>

#include "platform/platform.h"

// Whether `process` runs the game of the installation directory `installDir`. A process
// whose image path is known counts when that path is installDir\Game\Bin\TS4_x64.exe,
// compared without regard to case, or names the same file there by another way (a link, a
// second drive letter for the same folder); otherwise its program text decides
// (GameNamedBy). Never throws beyond std::bad_alloc.
bool RunsGameOf(const platform::RunningProcess& process, const std::filesystem::path& installDir);

// Whether `programText` names the game's executable: its program part (up to and including
// the first ".exe" that ends it or is followed by a blank or a quote, when it holds a whole
// Windows command line), taken as a path with "\" or "/" separators, has the file name
// TS4_x64.exe without regard to case. Never throws beyond std::bad_alloc.
bool GameNamedBy(const std::string& programText);

// Whether a process of the current user (or one whose owner the platform cannot tell) runs
// the game of `installDir`. Asks `machine` once. Never throws beyond std::bad_alloc.
bool IsGameRunning(const platform::Platform& machine, const std::filesystem::path& installDir);
