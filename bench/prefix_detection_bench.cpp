// The game's detection over ten Wine prefixes of a player's launchers, each with a system.reg
// of 9 MB as a real Proton or Lutris prefix has: the choice of the prefix (every candidate
// checked for the game) and the two directories found in the chosen one. Each round starts
// cold: every registry file has changed since the last round, so it is read and indexed anew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "game_directories.h"
#include "game_prefixes.h"
#include "temp_dir.h"
#include "path_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int PrefixCount = 10;
constexpr std::size_t RegistryBytes = 9 * 1024 * 1024;

// A system.reg of about `bytes` bytes, with COM classes as Wine and the EA app fill it, and the
// game's "Install Dir" when `withGame`.
std::string SystemReg(std::size_t bytes, bool withGame) {
    std::string text =
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=win64\n\n";
    for (unsigned n = 0; text.size() < bytes; ++n) {
        text +=
            "[Software\\\\Classes\\\\CLSID\\\\{" + std::to_string(10000000 + n) +
            "-0000-0000-C000-000000000046}\\\\InprocServer32] 1700000000\n#time=1d9c0e1b7e0a3b2\n"
            "@=\"C:\\\\windows\\\\system32\\\\ole32.dll\"\n\"ThreadingModel\"=\"Both\"\n"
            "\"Data\"=hex:01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10\n\n";
    }
    if (withGame) {
        text +=
            "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4] 1700000000\n"
            "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\"\n\n";
    }
    return text;
}

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Ten bottles of Bottles; the game in the fifth and the tenth.
struct Home {
    TempDir temp;
    std::vector<fs::path> registries;

    Home() {
        for (int i = 1; i <= PrefixCount; ++i) {
            const fs::path prefix =
                temp / "home/.local/share/bottles/bottles" / ("bottle " + std::to_string(i));
            const bool withGame = i % 5 == 0;
            Write(prefix / "system.reg", SystemReg(RegistryBytes, withGame));
            Write(prefix / "user.reg", SystemReg(64 * 1024, false));
            fs::create_directories(prefix / "dosdevices");
            fs::create_directory_symlink("../drive_c", prefix / "dosdevices/c:");
            if (withGame)
                Write(prefix / "drive_c/Program Files/EA Games/The Sims 4/Game/Bin/TS4_x64.exe",
                      "MZ");
            const fs::path docs =
                prefix / "drive_c/users/bench/Documents/Electronic Arts/The Sims 4";
            fs::create_directories(docs / "Mods");
            Write(docs / "Options.ini", "forcedx9 = 1\r\n");
            registries.push_back(prefix / "system.reg");
            registries.push_back(prefix / "user.reg");
        }
    }

    // Changes every registry file's time, as a new run finds them: nothing is indexed yet.
    void Age(int round) const {
        for (const fs::path& file : registries)
            fs::last_write_time(file,
                                fs::file_time_type::clock::now() - std::chrono::seconds(round + 1));
    }
};

void BM_DetectionOverTenPrefixes(benchmark::State& state) {
    static const Home home;
    setenv("HOME", PathText(home.temp / "home").c_str(), 1);
    setenv("USER", "bench", 1);
    unsetenv("WINEPREFIX");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        home.Age(round++);
        state.ResumeTiming();
        const auto holding = ChooseGamePrefix(std::nullopt, {});
        benchmark::DoNotOptimize(FindInstallDirectory());
        benchmark::DoNotOptimize(FindDocumentsDirectory());
        if (holding.size() != 2) state.SkipWithError("the game was not found in both prefixes");
    }
}
BENCHMARK(BM_DetectionOverTenPrefixes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
