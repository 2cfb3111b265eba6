// A real installation against `cp -r` of the same trees, and the installation's memory.
//
//   kwob_install_bench compare --work DIR --files N --rounds R [--markdown FILE] [--summary FILE]
//       First installs and updates with InstallMod and with cp -r, alternating, R rounds;
//       appends table rows to the Markdown file and key=value lines to the summary file.
//   kwob_install_bench once --work DIR --files N [--page FILE]
//       One first installation, for /usr/bin/time -v; writes the log's page to FILE.
//   kwob_install_bench page --page FILE
//       Only appends the page in FILE to a log window: the log's own share of the memory.
//   kwob_install_bench generate --work DIR --files N
//       Writes the package, so that a later run finds it ready.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include <wx/html/htmlwin.h>

#include "bench_support.h"
#include "game_directories.h"
#include "html_log.h"
#include "install.h"
#include "toolkit/wx_text.h"
#include "toolkit_environment.h"
#include "text/whole_file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The flags of a wizard run with its configuration check box left checked.
constexpr InstallFlags WizardFlags = ModifyConfigFlag;

struct Options {
    std::string command;
    fs::path work = fs::temp_directory_path() / "kwob-bench";
    int files = 1000;
    int rounds = 5;
    std::string markdown;
    std::string summary;
    std::string page;
};

Options ParseOptions(int argc, char** argv) {
    if (argc < 2)
        throw std::invalid_argument(
            "usage: kwob_install_bench compare|once|page|generate [options]");
    Options options;
    options.command = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--work") options.work = fs::absolute(fs::u8path(value));
        else if (name == "--files") options.files = std::stoi(value);
        else if (name == "--rounds") options.rounds = std::stoi(value);
        else if (name == "--markdown") options.markdown = value;
        else if (name == "--summary") options.summary = value;
        else if (name == "--page") options.page = value;
        else throw std::invalid_argument("unknown option " + name);
    }
    return options;
}

fs::path PackageFolder(const Options& options) {
    return options.work / ("package-" + std::to_string(options.files));
}

// Runs a program to its end. Throws std::runtime_error when it cannot start or fails.
void Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(arguments[0] + " failed");
    }
}

// The same trees as the installer copies, with the system's cp: the DLL, the documents
// folder (merged into one that exists) and the mod folder (after removing the old one).
void CopyWithCp(const fs::path& package, const GameFixture& game) {
    const std::string mods = (game.docsDir / Layout().ModsFolderName).string();
    Run({"rm", "-rf", mods + "/" + Layout().ModFolderName.string()});
    Run({"cp", (package / Layout().ModDllName).string(),
         (game.installDir / Layout().GameBinFolder).string()});
    Run({"cp", "-r", (package / Layout().ModDocumentsFolderName).string(), game.docsDir.string()});
    Run({"cp", "-r", (package / Layout().ModFolderName).string(), mods});
}

// User and system CPU seconds used so far by this process (RUSAGE_SELF) or by its waited-for
// children (RUSAGE_CHILDREN).
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Seconds of one InstallMod: the whole, and the log's destruction within it, which hands the
// gathered page to the window in one append; and the CPU seconds of the procedure without
// that append.
struct EngineSeconds {
    double whole = 0;
    double logAppend = 0;
    double procedureCpu = 0;
};

// One InstallMod from `package` into `game`, its log on `window`.
EngineSeconds InstallWithEngine(const fs::path& package, const GameFixture& game,
                                LogWindow& window) {
    const fs::path previous = fs::current_path();
    fs::current_path(package);
    EngineSeconds seconds;
    seconds.whole = SecondsOf([&] {
        std::optional<HtmlLog> log(std::in_place, window.window());
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        InstallMod(game.installDir, game.docsDir, WizardFlags, *log);
        seconds.procedureCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore;
        seconds.logAppend = SecondsOf([&] { log.reset(); });
    });
    fs::current_path(previous);
    return seconds;
}

// Throws std::runtime_error unless the game holds the package's two trees in full.
void CheckInstalled(const fs::path& package, const GameFixture& game) {
    const bool complete =
        TreeBytes(game.docsDir / Layout().ModsFolderName / Layout().ModFolderName) ==
            TreeBytes(package / Layout().ModFolderName) &&
        TreeBytes(game.docsDir / Layout().ModDocumentsFolderName) >=
            TreeBytes(package / Layout().ModDocumentsFolderName);
    if (!complete) throw std::runtime_error("the installation is incomplete");
}

void CheckLogSucceeded(const wxString& page) {
    if (!page.Contains("Mod installed successfully.")) {
        throw std::runtime_error("the installation failed:\n" + Utf8FromWx(page.Right(2000)));
    }
}

// Timings of one kind of step (first installation or update) across rounds.
struct StepTimes {
    std::vector<double> engine;
    std::vector<double> cp;
    std::vector<double> logAppend;
    std::vector<double> ratio;
    std::vector<double> engineWithoutLog;
    std::vector<double> engineCpu;
    std::vector<double> cpCpu;
    std::vector<double> cpuRatio;
    double lines = 0;
};

struct Comparison {
    StepTimes first;
    StepTimes update;
};

void TimeEngineRound(const Options& options, Comparison& comparison) {
    const fs::path package = PackageFolder(options);
    const GameFixture game = MakeGameFixture(options.work / "game-engine");
    FakePlatform platform = BenchPlatform(game);
    ScopedFakePlatform scope(platform);
    for (StepTimes* step : {&comparison.first, &comparison.update}) {
        LogWindow window;
        const wxString startPage = window.Source();
        FlushDisks();
        const EngineSeconds seconds = InstallWithEngine(package, game, window);
        step->engine.push_back(seconds.whole);
        step->logAppend.push_back(seconds.logAppend);
        step->engineCpu.push_back(seconds.procedureCpu);
        const wxString page = window.Source();
        CheckLogSucceeded(page);
        CheckInstalled(package, game);
        step->lines = static_cast<double>(page.Freq('\n') - startPage.Freq('\n')) - 2;
    }
    RemoveTree(options.work / "game-engine");
}

void TimeCpRound(const Options& options, Comparison& comparison) {
    const fs::path package = PackageFolder(options);
    const GameFixture game = MakeGameFixture(options.work / "game-cp");
    for (StepTimes* step : {&comparison.first, &comparison.update}) {
        FlushDisks();
        const double cpuBefore = CpuSeconds(RUSAGE_CHILDREN);
        step->cp.push_back(SecondsOf([&] { CopyWithCp(package, game); }));
        step->cpCpu.push_back(CpuSeconds(RUSAGE_CHILDREN) - cpuBefore);
        CheckInstalled(package, game);
    }
    RemoveTree(options.work / "game-cp");
}

double Lowest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

double Highest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

void WriteStepRow(std::ostream& out, const Options& options, double megabytes, const char* step,
                  const StepTimes& times) {
    out << "| " << options.files << " | " << Fixed(megabytes, 0) << " | " << step << " | "
        << Fixed(times.lines, 0) << " | " << Fixed(Median(times.engine), 3) << " | "
        << Fixed(Median(times.logAppend), 3) << " | " << Fixed(Median(times.cp), 3) << " | **"
        << Fixed(Median(times.ratio), 2) << "** (" << Fixed(Lowest(times.ratio), 2) << "–"
        << Fixed(Highest(times.ratio), 2) << ") | " << Fixed(Median(times.engineWithoutLog), 2)
        << " | " << Fixed(Median(times.engineCpu), 3) << " / " << Fixed(Median(times.cpCpu), 3)
        << " = " << Fixed(Median(times.cpuRatio), 2) << " | " << times.engine.size() << " |\n";
}

// install.<files>.<step>.<figure>=value lines, for the script that judges the targets.
void WriteSummary(std::ostream& out, const Options& options, const char* step,
                  const StepTimes& times) {
    const std::string key = "install." + std::to_string(options.files) + "." + step + ".";
    out << key << "ratio=" << Median(times.ratio) << "\n"
        << key << "without_log_ratio=" << Median(times.engineWithoutLog) << "\n"
        << key << "engine_s=" << Median(times.engine) << "\n"
        << key << "cp_s=" << Median(times.cp) << "\n"
        << key << "log_append_s=" << Median(times.logAppend) << "\n"
        << key << "cpu_ratio=" << Median(times.cpuRatio) << "\n"
        << key << "lines=" << times.lines << "\n";
}

void Compare(const Options& options) {
    GeneratePackage(PackageFolder(options), options.files, FileSizes::Realistic);
    const double megabytes = static_cast<double>(TreeBytes(PackageFolder(options))) / 1e6;
    WarmUpLogLayout();
    Comparison comparison;
    for (int round = 0; round < options.rounds; ++round) {
        if (round % 2 == 0) {
            TimeEngineRound(options, comparison);
            TimeCpRound(options, comparison);
        } else {
            TimeCpRound(options, comparison);
            TimeEngineRound(options, comparison);
        }
        std::cerr << "round " << round + 1 << "/" << options.rounds << ": first "
                  << comparison.first.engine.back() << " s vs " << comparison.first.cp.back()
                  << " s, update " << comparison.update.engine.back() << " s vs "
                  << comparison.update.cp.back() << " s\n";
    }
    for (StepTimes* step : {&comparison.first, &comparison.update}) {
        for (std::size_t i = 0; i < step->engine.size(); ++i) {
            step->ratio.push_back(step->engine[i] / step->cp[i]);
            step->engineWithoutLog.push_back((step->engine[i] - step->logAppend[i]) / step->cp[i]);
            step->cpuRatio.push_back(step->engineCpu[i] / step->cpCpu[i]);
        }
    }
    std::ostringstream rows;
    WriteStepRow(rows, options, megabytes, "first install", comparison.first);
    WriteStepRow(rows, options, megabytes, "update", comparison.update);
    std::cout << rows.str();
    if (!options.markdown.empty()) std::ofstream(options.markdown, std::ios::app) << rows.str();
    if (!options.summary.empty()) {
        std::ofstream summary(options.summary, std::ios::app);
        WriteSummary(summary, options, "first", comparison.first);
        WriteSummary(summary, options, "update", comparison.update);
    }
}

void InstallOnce(const Options& options) {
    const fs::path package = PackageFolder(options);
    GeneratePackage(package, options.files, FileSizes::Realistic);
    const GameFixture game = MakeGameFixture(options.work / "game-once");
    FakePlatform platform = BenchPlatform(game);
    ScopedFakePlatform scope(platform);
    LogWindow window;
    InstallWithEngine(package, game, window);
    const wxString page = window.Source();
    CheckLogSucceeded(page);
    if (!options.page.empty()) {
        std::ofstream(options.page, std::ios::binary) << Utf8FromWx(page);
    }
    RemoveTree(options.work / "game-once");
}

// Holds the page text once, as the log does, while the window lays it out.
void AppendPageOnly(const Options& options) {
    wxString page = WxFromUtf8(ReadWholeFile(options.page).value_or(std::string()));
    LogWindow window;
    page.erase(0, window.Source().length());
    window.window().AppendToPage(page);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = ParseOptions(argc, argv);
        if (options.command == "generate") {
            GeneratePackage(PackageFolder(options), options.files, FileSizes::Realistic);
            return 0;
        }
        // The toolkit starts as it does in the installer, so the memory is the program's.
        SkipUnusedOpenGlSetUp();
        int toolkitArgc = 1;
        ToolkitSession toolkit(toolkitArgc, argv);
        if (options.command == "compare") Compare(options);
        else if (options.command == "once") InstallOnce(options);
        else if (options.command == "page") AppendPageOnly(options);
        else throw std::invalid_argument("unknown command " + options.command);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "kwob_install_bench: " << error.what() << "\n";
        return 1;
    }
}
