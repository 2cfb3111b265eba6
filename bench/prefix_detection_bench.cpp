// The Wine prefixes' part of a run. The game's detection over ten Wine prefixes of a player's
// launchers, each with a system.reg
// of 9 MB as a real Proton or Lutris prefix has: the choice of the prefix (every candidate
// checked for the game) and the two directories found in the chosen one. Then the verdict on
// the game's d3d11.dll with its DLL override, in a Proton prefix with a 9 MB user.reg whose
// launch options leave d3d11 to the registry. Each round starts cold: every registry file has
// changed since the last round, so it is read and indexed anew.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "game_directories.h"
#include "game/load_order.h"
#include "game/prefixes.h"
#include "html_log.h"
#include "text_log.h"
#include "prefix_builder.h"
#include "temp_dir.h"
#include "text/path_text.h"
#include "wine/prefix_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr int PrefixCount = 10;
constexpr std::size_t RegistryBytes = 9 * 1024 * 1024;
const std::string WowInstallDirEntry =
    "[Software\\\\Wow6432Node\\\\Maxis\\\\The Sims 4] 1700000000\n"
    "\"Install Dir\"=\"C:\\\\Program Files\\\\EA Games\\\\The Sims 4\"\n\n";

// Ten bottles of Bottles, each with a system.reg of 9 MB and a user.reg of 64 kB; the game,
// registered in the 32-bit view as the EA app writes it, in the fifth and the tenth.
struct Home {
    TempDir temp;
    std::vector<fs::path> registries;

    Home() {
        for (int i = 1; i <= PrefixCount; ++i) {
            const PrefixBuilder prefix(temp / "home/.local/share/bottles/bottles" /
                                       ("bottle " + std::to_string(i)));
            const bool withGame = i % 5 == 0;
            prefix.WriteSystemReg(RegistryFiller(RegistryBytes) +
                                  (withGame ? WowInstallDirEntry : ""));
            prefix.WriteUserReg(RegistryFiller(64 * 1024));
            if (withGame) prefix.AddGame("Program Files/EA Games/The Sims 4");
            prefix.AddDocuments("bench");
            registries.push_back(prefix.root() / "system.reg");
            registries.push_back(prefix.root() / "user.reg");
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

// The installation's change to Wine's DLL load order in a prefix whose user.reg is 9 MB,
// and the uninstallation's: the per-program override set (user.reg read, checked for a
// server, rewritten and flushed), then deleted again, each by a machine that has not read
// the file yet, as a run of each does it. Only the change itself is timed.
const char* const OverrideKey = "Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides";

const fs::path& OverridePrefix() {
    static const struct Made {
        TempDir temp;
        PrefixBuilder prefix{temp / "prefix"};
        Made() { prefix.WriteUserReg(RegistryFiller(RegistryBytes)); }
    } made;
    return made.prefix.root();
}

void SetOverride() {
    wine::PrefixMachine::At(OverridePrefix())
        ->SetUserStringValue(OverrideKey, "d3d11", "native,builtin");
}

bool DeleteOverride() {
    return wine::PrefixMachine::At(OverridePrefix())->DeleteUserValue(OverrideKey, "d3d11");
}

void BM_DllOverrideSet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DeleteOverride();
        state.ResumeTiming();
        SetOverride();
    }
}
BENCHMARK(BM_DllOverrideSet)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_DllOverrideDelete(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SetOverride();
        state.ResumeTiming();
        if (!DeleteOverride()) state.SkipWithError("the value was not there to delete");
    }
}
BENCHMARK(BM_DllOverrideDelete)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A Steam home whose game's Proton prefix has a user.reg of 9 MB, and launch options with
// PROTON_USE_WINED3D=1, so that the verdict reads the registry and sets the game's value.
struct ProtonHome {
    TempDir temp;
    fs::path prefix = temp / "home/.local/share/Steam/steamapps/compatdata/1222670/pfx";
    std::string userReg;

    ProtonHome() {
        const PrefixBuilder builder(prefix);
        builder.WriteSystemReg(RegistryFiller(64 * 1024));
        builder.WriteUserReg(RegistryFiller(RegistryBytes));
        userReg = ReadWholeText(prefix / "user.reg");
        WriteSteamLaunchOptions(temp / "home/.local/share/Steam", "1",
                                "PROTON_USE_WINED3D=1 %command%");
    }

    static std::string ReadWholeText(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // user.reg as before the round's edit, with a new time: nothing is indexed yet.
    void Restore(int round) const {
        std::ofstream(prefix / "user.reg", std::ios::binary | std::ios::trunc) << userReg;
        fs::last_write_time(prefix / "user.reg",
                            fs::file_time_type::clock::now() - std::chrono::seconds(round + 1));
    }
};

void BM_LoadOrderVerdict(benchmark::State& state) {
    static const ProtonHome home;
    setenv("HOME", PathText(home.temp / "home").c_str(), 1);
    unsetenv("WINEPREFIX");
    UseGamePrefix(home.prefix);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        home.Restore(round++);
        std::ostringstream text;
        TextLogPage page(text);
        HtmlLog log(page);
        state.ResumeTiming();
        SetAndReportGameLoadOrder(*platform::Current(), GamePrefixOf(*platform::Current()), 0, log);
        state.PauseTiming();
        if (text.str().find("the mod's d3d11.dll: ") == std::string::npos)
            state.SkipWithError("no verdict");
        state.ResumeTiming();
    }
    UseGamePrefix(std::nullopt);
}
BENCHMARK(BM_LoadOrderVerdict)->Unit(benchmark::kMillisecond)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
