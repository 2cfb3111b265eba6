#include "game/running_game.h"

#include <algorithm>

#include "game_directories.h"
#include "text/ascii_case.h"
#include "text/path_text.h"

namespace fs = std::filesystem;

namespace {

// Names are compared by ASCII case alone: the game's names and the usual folders are ASCII,
// and Windows gives a process's path in the same spelling as the folder it ran from, so
// letters beyond ASCII must match exactly.

// Where the program part of a Windows command line ends: after the first ".exe" that ends
// the text or is followed by a blank or a quote; the whole text when there is none.
std::size_t ProgramPartEnd(const std::string& text) {
    const std::string folded = LowerAsciiText(text);
    for (std::size_t at = folded.find(".exe"); at != std::string::npos;
         at = folded.find(".exe", at + 1)) {
        const std::size_t end = at + 4;
        if (end == folded.size() || folded.find_first_of(" \t\"", end) == end) return end;
    }
    return text.size();
}

}  // namespace

bool GameNamedBy(const std::string& programText) {
    const std::string program = programText.substr(0, ProgramPartEnd(programText));
    const std::size_t lastSeparator = program.find_last_of("\\/");
    const std::string name =
        lastSeparator == std::string::npos ? program : program.substr(lastSeparator + 1);
    return EqualIgnoringAsciiCase(name, PathText(Layout().GameExecutable));
}

bool RunsGameOf(const platform::RunningProcess& process, const fs::path& installDir) {
    if (!process.imagePath) return GameNamedBy(process.programText);
    const fs::path game =
        (installDir / Layout().GameBinFolder / Layout().GameExecutable).lexically_normal();
    if (EqualIgnoringAsciiCase(process.imagePath->lexically_normal().native(), game.native())) {
        return true;
    }
    // The same file under another spelling: Wine's drives C: and Z: both reach the prefix's
    // files, and a folder may be reached through a link or a short name.
    std::error_code error;
    return EqualIgnoringAsciiCase(process.imagePath->filename().native(),
                                  game.filename().native()) &&
           fs::equivalent(*process.imagePath, game, error);
}

bool IsGameRunning(const platform::Platform& machine, const fs::path& installDir) {
    const std::vector<platform::RunningProcess> processes = machine.RunningProcesses();
    return std::any_of(processes.begin(), processes.end(), [&](const auto& process) {
        return process.ownedByCurrentUser && RunsGameOf(process, installDir);
    });
}
