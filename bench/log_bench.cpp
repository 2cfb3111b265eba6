// The installation log at scale, against the toolkit's own floor: one append of the same
// final page source to a fresh HTML window. Each pair is timed back to back, in alternating
// order, so both halves see the same machine state; the ratio is taken within each pair.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <wx/html/htmlwin.h>

#include <cstring>
#include <fstream>

#include "bench_support.h"
#include "html_log.h"
#include "install.h"

namespace fs = std::filesystem;

namespace {

// Writes a log of `texts` in all four levels into `window`.
void WriteLogLines(wxHtmlWindow& window, const std::vector<std::string>& texts) {
    HtmlLog log(window);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string path = texts[i].substr(8);
        switch (i % 8) {
            case 5: log.Warning("Replacing file ", path, "..."); break;
            case 6: log.Notice("Simulate: std::filesystem::copy_file"); break;
            case 7: log.Error("Unable to load library ", path, ". Error code: ", 193); break;
            default: log.Info(texts[i]);
        }
    }
}

fs::path g_workDir = fs::temp_directory_path() / "kwob-bench";

// Seconds of one log run and of one append of the page that it left, measured as a pair.
struct PairSeconds {
    double log = 0;
    double oneAppend = 0;
};

// Times `writeLog` writing into a fresh log window, and one append of the page that it left
// to another fresh window; with `logFirst` false the append goes first, of the `page` of an
// earlier pair. Leaves the log's page in `page`. Returns false when the one append did not
// give the same page.
bool TimePair(const std::function<void(wxHtmlWindow&)>& writeLog, bool logFirst, wxString& page,
              PairSeconds& seconds) {
    auto runLog = [&] {
        LogWindow window;
        seconds.log = SecondsOf([&] { writeLog(window.window()); });
        page = window.Source();
    };
    bool samePage = true;
    auto runAppend = [&] {
        LogWindow window;
        const wxString appended = page.Mid(window.Source().length());
        seconds.oneAppend = SecondsOf([&] { window.window().AppendToPage(appended); });
        samePage = window.Source() == page;
    };
    if (logFirst) {
        runLog();
        runAppend();
    } else {
        runAppend();
        runLog();
    }
    return samePage;
}

// Runs the benchmark's iterations as pairs, log first in odd and last in even iterations,
// and reports the means per iteration.
void RunPairs(benchmark::State& state, const std::function<void(wxHtmlWindow&)>& writeLog) {
    wxString page;
    PairSeconds total;
    double ratios = 0;
    bool logFirst = true;
    for (auto _ : state) {
        PairSeconds seconds;
        if (!TimePair(writeLog, logFirst || page.empty(), page, seconds)) {
            state.SkipWithError("one append of the log's page gave another page");
            return;
        }
        logFirst = !logFirst;
        state.SetIterationTime(seconds.log);
        total.log += seconds.log;
        total.oneAppend += seconds.oneAppend;
        ratios += seconds.log / seconds.oneAppend;
    }
    // The page holds the window's start page, the document's first line, its lines and
    // its last line.
    const double lines = static_cast<double>(page.Freq('\n')) - 2;
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["lines"] = lines;
    state.counters["log_s"] = benchmark::Counter(total.log, perIteration);
    state.counters["one_append_s"] = benchmark::Counter(total.oneAppend, perIteration);
    state.counters["ratio"] = benchmark::Counter(ratios, perIteration);
    state.counters["us_per_line"] = benchmark::Counter(total.log / lines * 1e6, perIteration);
}

// One line text of a copy, as the file operations write them.
std::string CopyLineText(int index) {
    const std::string name = "/set" + std::to_string(index % 4) + "/group" +
                             std::to_string(index / 4 % 4) + "/item" + std::to_string(index) +
                             ".package";
    return "Copying \"/home/player/kwob/KWOB Mod" + name +
           "\" to \"/home/player/Documents/Electronic Arts/The Sims 4/Mods/KWOB Mod" + name + "\"";
}

// Texts of `count` log lines as a copy writes them.
std::vector<std::string> CopyLineTexts(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(CopyLineText(i));
    return texts;
}

// The engine's own requirement: a log of many lines, written line by line in all four
// levels, costs at most twice one append of its whole page.
void BM_LogLines(benchmark::State& state) {
    const std::vector<std::string> texts = CopyLineTexts(static_cast<int>(state.range(0)));
    RunPairs(state, [&texts](wxHtmlWindow& window) { WriteLogLines(window, texts); });
}

// The same pair once, untimed, for counting instructions under callgrind: each half ends
// with a dump of the counts, named "log" and "one append".
void CountLogInstructions(int lines) {
    const std::vector<std::string> texts = CopyLineTexts(lines);
    LogWindow logWindow;
    LogWindow appendWindow;
    CALLGRIND_ZERO_STATS;
    WriteLogLines(logWindow.window(), texts);
    CALLGRIND_DUMP_STATS_AT("log");
    const wxString appended = logWindow.Source().Mid(appendWindow.Source().length());
    CALLGRIND_ZERO_STATS;
    appendWindow.window().AppendToPage(appended);
    CALLGRIND_DUMP_STATS_AT("one append");
    if (appendWindow.Source() != logWindow.Source()) {
        throw std::logic_error("one append of the log's page gave another page");
    }
}

// A whole simulated installation of a package of empty files: every file of the package
// gets its copy lines, so the package's size sets the number of lines. The procedure still
// reads the whole tree.
void BM_InstallProcedureLog(benchmark::State& state) {
    const int targetLines = static_cast<int>(state.range(0));
    const fs::path package = g_workDir / ("log-package-" + std::to_string(targetLines));
    // A simulated copy writes three lines for each file and for each of the package's 170
    // folders; the rest of the installation writes about 45.
    GeneratePackage(package, (targetLines - 555) / 3, FileSizes::Empty);
    const GameFixture game = MakeGameFixture(g_workDir / "log-game");
    FakePlatform platform = BenchPlatform(game);
    ScopedFakePlatform scope(platform);
    const fs::path previous = fs::current_path();
    fs::current_path(package);
    auto writeLog = [&game](wxHtmlWindow& window) {
        HtmlLog log(window);
        InstallMod(game.installDir, game.docsDir, SimulateFlag, log);
    };
    RunPairs(state, writeLog);
    fs::current_path(previous);
}

// Two iterations a repetition, each timed by the benchmark itself; only the aggregates are
// reported, in milliseconds.
void ManualTimeInMilliseconds(benchmark::internal::Benchmark* run) {
    run->Iterations(2)->UseManualTime()->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LogLines)->Arg(20000)->Repetitions(5)->Apply(ManualTimeInMilliseconds);
BENCHMARK(BM_InstallProcedureLog)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Apply(ManualTimeInMilliseconds);
BENCHMARK(BM_InstallProcedureLog)->Arg(100000)->Repetitions(3)->Apply(ManualTimeInMilliseconds);

// Prints as usual and keeps the medians, to write them as a Markdown table at the end.
class MarkdownReporter : public benchmark::ConsoleReporter {
public:
    MarkdownReporter(std::string markdownFile, std::string summaryFile)
        : ConsoleReporter(OO_Tabular),
          m_markdownFile(std::move(markdownFile)),
          m_summaryFile(std::move(summaryFile)) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred)
                m_errors.push_back(run.benchmark_name() + ": " + run.error_message);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians.push_back(run);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (!m_markdownFile.empty()) WriteMarkdown(std::ofstream(m_markdownFile));
        if (!m_summaryFile.empty()) WriteSummary(std::ofstream(m_summaryFile, std::ios::app));
    }

private:
    void WriteMarkdown(std::ostream&& out) const {
        out << "| Benchmark | Lines | Log (s) | One append (s) | Ratio | µs per line | Runs |\n"
            << "|---|---:|---:|---:|---:|---:|---:|\n";
        for (const Run& run : m_medians) {
            const auto& c = run.counters;
            out << "| " << run.run_name.function_name << " | " << Fixed(c.at("lines"), 0) << " | "
                << Fixed(c.at("log_s"), 3) << " | " << Fixed(c.at("one_append_s"), 3) << " | "
                << Fixed(c.at("ratio"), 2) << " | " << Fixed(c.at("us_per_line"), 1) << " | "
                << run.repetitions << " |\n";
        }
        for (const std::string& error : m_errors) out << "\nError: " << error << "\n";
    }

    // name.lines.counter=value lines, for the script that judges the targets.
    void WriteSummary(std::ostream&& out) const {
        for (const Run& run : m_medians) {
            const std::string key = run.run_name.function_name + "." + run.run_name.args;
            for (const char* counter : {"lines", "log_s", "one_append_s", "ratio", "us_per_line"}) {
                out << key << "." << counter << "=" << run.counters.at(counter).value << "\n";
            }
        }
        for (const std::string& error : m_errors) out << "error=" << error << "\n";
    }

    std::string m_markdownFile;
    std::string m_summaryFile;
    std::vector<Run> m_medians;
    std::vector<std::string> m_errors;
};

// Takes one of this program's own options out of the arguments and returns its value:
// --work=DIR for the packages, --markdown=FILE and --summary=FILE for the results, and
// --instructions=LINES to run one log and one append of that many lines for callgrind.
std::string TakeOption(int& argc, char** argv, const char* name) {
    const std::string prefix = std::string("--") + name + "=";
    std::string value;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            value = argv[i] + prefix.size();
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string work = TakeOption(argc, argv, "work");
    const std::string markdown = TakeOption(argc, argv, "markdown");
    const std::string summary = TakeOption(argc, argv, "summary");
    const std::string instructions = TakeOption(argc, argv, "instructions");
    if (!work.empty()) g_workDir = fs::absolute(fs::u8path(work));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ToolkitSession toolkit(argc, argv);
    WarmUpLogLayout();
    if (!instructions.empty()) {
        CountLogInstructions(std::stoi(instructions));
        return 0;
    }
    MarkdownReporter reporter(markdown, summary);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
