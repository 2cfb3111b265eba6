#!/usr/bin/env python3
"""The options and the report of scripts/bench.

    report.py options [--quick] [--only PART,...]
        checks scripts/bench's options; prints "QUICK PARTS", e.g. "1 startup,memory"
    report.py write --run DIR --work DIR --load-before TEXT [--quick] [--only PART,...]
        reads the run's figures (DIR/summary, key=value lines, the last value of a key
        counts), the tools' own output in DIR (tool_figures()) and the tables
        (DIR/install.md, DIR/log.md); rewrites docs/benchmarks.md with the targets, their
        verdicts, bench/method.md and the tables, or, with --only, prints the figures,
        verdicts and tables of those parts instead.

Standard library only: it runs wherever the benchmarks are built."""

import argparse
import csv
import datetime
import glob
import os
import platform
import re
import subprocess
import sys
from collections import namedtuple

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PARTS = ("install", "log", "startup", "memory", "prefixes")
# File counts of the packages: installing and memory. --quick leaves out the largest.
SIZES = (100, 1000, 10000)
QUICK_SIZES = (100, 1000)


# --- Options ------------------------------------------------------------------------------

def parts_list(text):
    """The parts named in a comma-separated list, in the order they run. Raises
    ArgumentTypeError for an unknown or empty list."""
    named = [part for part in text.split(",") if part]
    unknown = [part for part in named if part not in PARTS]
    if unknown or not named:
        raise argparse.ArgumentTypeError(
            "unknown part %s (parts: %s)" % (",".join(unknown) or "''", ", ".join(PARTS)))
    return [part for part in PARTS if part in named]


def option_parser(prog="scripts/bench"):
    parser = argparse.ArgumentParser(prog=prog, description="Builds and runs the benchmarks.")
    parser.add_argument("--quick", action="store_true",
                        help="fewer rounds and no 10,000-file package: checks that all runs")
    parser.add_argument("--only", type=parts_list, metavar="PART,...",
                        help="only these parts (%s); prints their figures instead of rewriting "
                             "docs/benchmarks.md" % ", ".join(PARTS))
    return parser


def parse_options(arguments, parser=None):
    """scripts/bench's options. Returns a namespace with quick (bool), only (the parts named,
    or None) and parts (those that run). Raises SystemExit(2) on a wrong option."""
    options = (parser or option_parser()).parse_args(arguments)
    options.parts = options.only or list(PARTS)
    return options


def big_size(quick):
    """The largest package of a run, whose figures the targets judge."""
    return (QUICK_SIZES if quick else SIZES)[-1]


# --- Figures ------------------------------------------------------------------------------

class Missing(KeyError):
    """A figure that the run did not measure."""


class Figures(dict):
    """The key=value figures of a run; number() raises Missing for one that is absent."""

    @classmethod
    def parse(cls, text):
        """Figures from key=value lines; lines without a '=' are skipped, later values win."""
        figures = cls()
        for line in text.splitlines():
            key, sep, value = line.partition("=")
            if sep and key.strip():
                figures[key.strip()] = value.strip()
        return figures

    def number(self, key):
        try:
            return float(self[key])
        except (KeyError, ValueError):
            raise Missing(key) from None

    def matching(self, pattern):
        """(the pattern's first group as a number, the figure) of every key that matches."""
        found = []
        for key in self:
            match = re.fullmatch(pattern, key)
            if match:
                found.append((float(match.group(1)), self.number(key)))
        if not found:
            raise Missing(pattern)
        return sorted(found)


# --- The tools' output -------------------------------------------------------------------
# scripts/bench leaves what the tools write in the run's folder; these read it.

# The callgrind dumps that the log benchmark triggers (client requests), and their figures.
CALLGRIND_DUMPS = {"log": "callgrind.log_ir", "one append": "callgrind.one_append_ir"}
# Google Benchmark's time units, in seconds.
BENCHMARK_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def callgrind_dump(text):
    """(the client request that triggered it, its total instructions) of a callgrind dump,
    or None for a dump of another trigger or without totals."""
    trigger = re.search(r"^desc: Trigger: Client Request: (.*)$", text, re.M)
    totals = re.search(r"^totals: (\d+)", text, re.M)
    return (trigger.group(1).strip(), int(totals.group(1))) if trigger and totals else None


def peak_kilobytes(text):
    """The peak resident set in kB that `/usr/bin/time -v` reports, or None."""
    found = re.search(r"^\s*Maximum resident set size \(kbytes\): (\d+)$", text, re.M)
    return int(found.group(1)) if found else None


def benchmark_seconds(text, name):
    """The real time in seconds of the benchmark `name` (its name up to the first "/") in
    Google Benchmark's CSV output, or None when it is not there."""
    lines = text[text.find("name,"):].splitlines() if "name," in text else []
    for row in csv.DictReader(lines):
        if (row["name"].split("/")[0] == name and row.get("real_time")
                and row.get("error_occurred") != "true"):
            return float(row["real_time"]) * BENCHMARK_UNITS[row["time_unit"]]
    return None


def log_lines(page):
    """The log lines of a log page's text: each ends with a line break tag."""
    return sum("<br />" in line for line in page.splitlines())


def tool_figures(run):
    """The figures in the tools' own output in the run's folder: callgrind's dumps
    (callgrind/), the peak memory that /usr/bin/time -v wrote for a figure (time/<key>),
    Google Benchmark's CSV of the prefixes' detection and the d3d11 verdict (prefixes.csv) and
    the log pages
    (page-<files>.html). What is not there is not measured."""
    figures = {}
    for dump in glob.glob(os.path.join(run, "callgrind", "callgrind.out.*")):
        found = callgrind_dump(read_text(dump))
        if found and found[0] in CALLGRIND_DUMPS:
            figures[CALLGRIND_DUMPS[found[0]]] = str(found[1])
    for measured in glob.glob(os.path.join(run, "time", "*")):
        peak = peak_kilobytes(read_text(measured))
        if peak is not None:
            figures[os.path.basename(measured)] = str(peak)
    prefixes = read_text(os.path.join(run, "prefixes.csv"))
    for benchmark, key in (("BM_DetectionOverTenPrefixes", "prefixes.detection_s"),
                           ("BM_LoadOrderVerdict", "prefixes.verdict_s"),
                           ("BM_DllOverrideSet", "prefixes.override_set_s"),
                           ("BM_DllOverrideDelete", "prefixes.override_delete_s")):
        seconds = benchmark_seconds(prefixes, benchmark)
        if seconds is not None:
            figures[key] = "%g" % seconds
    for page in glob.glob(os.path.join(run, "page-*.html")):
        files = re.fullmatch(r"page-(\d+)\.html", os.path.basename(page))
        if files:
            figures["memory.%s.log_lines" % files.group(1)] = str(log_lines(read_text(page)))
            figures["memory.%s.page_bytes" % files.group(1)] = str(os.path.getsize(page))
    return figures


def read_text(path):
    """The file's text, or "" when there is none."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def g6(value):
    """A figure as the report shows it: six significant digits."""
    return "%.6g" % value


def megabytes(kilobytes):
    return round(kilobytes / 1024, 1)


# --- The targets --------------------------------------------------------------------------
# A measure takes the figures and the largest package's size and returns the values that
# must stay within the bound and the text of the Measured column. It raises Missing when the
# run did not measure them.

def figure(key, unit=""):
    def measure(f, big):
        value = f.number(key.format(big=big))
        return [value], g6(value) + unit
    return measure


def first_and_update(kind):
    def measure(f, big):
        first = f.number("install.%d.first.%s" % (big, kind))
        update = f.number("install.%d.update.%s" % (big, kind))
        return [first, update], "first %s, update %s" % (g6(first), g6(update))
    return measure


def callgrind_ratio(f, big):
    value = f.number("callgrind.log_ir") / f.number("callgrind.one_append_ir")
    return [value], g6(value)


def largest_procedure_ratio(f, big):
    value = max(ratio for _, ratio in f.matching(r"BM_InstallProcedureLog\.(\d+)\.ratio"))
    return [value], g6(value)


def per_line_growth(f, big):
    per_line = f.matching(r"BM_InstallProcedureLog\.(\d+)\.us_per_line")
    value = per_line[-1][1] / f.number("BM_InstallProcedureLog.1000.us_per_line")
    return [value], g6(value)


def megabytes_of(key):
    def measure(f, big):
        value = megabytes(f.number(key.format(big=big)))
        return [value], "%.1f MB" % value
    return measure


def memory_growth(f, big):
    small = engine_megabytes(f, SIZES[0])
    large = engine_megabytes(f, big)
    return [large - small], "%.1f → %.1f MB" % (small, large)


def engine_megabytes(f, files):
    """An installation's peak memory beyond its log's page (the page alone subtracted)."""
    return (megabytes(f.number("memory.%d.install_kb" % files))
            - megabytes(f.number("memory.%d.page_kb" % files)))


Target = namedtuple("Target", "part text bound limit measure")

# Every target of the benchmarks. The text may name {big} (the largest package), {lines}
# (callgrind's log lines) and {bound} (the comparison and the limit).
TARGETS = (
    Target("install", "Installing {big} files, first install: install / cp -r {bound}",
           "≤", 1.3, figure("install.{big}.first.ratio")),
    Target("install", "Installing {big} files, update: install / (rm -rf + cp -r) {bound}",
           "≤", 1.3, figure("install.{big}.update.ratio")),
    Target("install", "… InstallMod without its log's one append (the toolkit's layout) / "
           "cp -r {bound}", "≤", 1.3, first_and_update("without_log_ratio")),
    Target("install", "… the same in CPU seconds (user + system) {bound}",
           "≤", 1.3, first_and_update("cpu_ratio")),
    Target("log", "Log of 20,000 lines {bound} × one append of its page (time)",
           "≤", 2, figure("BM_LogLines.20000.ratio")),
    Target("log", "Log of {lines} lines {bound} × one append (instructions, callgrind)",
           "≤", 2, callgrind_ratio),
    Target("log", "Whole procedures {bound} × one append, every size (largest ratio)",
           "≤", 2, largest_procedure_ratio),
    Target("log", "Cost per line does not grow (µs per line, largest size / 1,000 lines "
           "{bound})", "≤", 1.2, per_line_growth),
    Target("startup", "Start-up {bound} × the same program with GDK_GL=disable set from "
           "outside", "≤", 1.1, figure("startup.ratio")),
    Target("startup", "Start-up {bound} s", "<", 0.5, figure("startup.installer_s", " s")),
    Target("memory", "Peak memory up to the welcome page {bound} MB",
           "<", 50, figure("memory.welcome_mb", " MB")),
    Target("memory", "Peak memory of the 1000-file installation {bound} MB",
           "<", 60, megabytes_of("memory.1000.install_kb")),
    Target("memory", "Peak memory of the {big}-file installation {bound} MB",
           "<", 100, megabytes_of("memory.{big}.install_kb")),
    Target("memory", "Memory beyond the log's page does not grow (install − page only, "
           "100 → {big} files, growth {bound} MB)", "<", 5, memory_growth),
    Target("prefixes", "The game's detection over ten Wine prefixes with 9 MB system.reg "
           "files {bound} s", "<", 0.5, figure("prefixes.detection_s", " s")),
    Target("prefixes", "The d3d11 verdict and the game's DLL override in a prefix with a 9 MB "
           "user.reg {bound} s", "<", 0.05, figure("prefixes.verdict_s", " s")),
    Target("prefixes", "The DLL override set in a 9 MB user.reg (an installation's part) "
           "{bound} s", "<", 0.05, figure("prefixes.override_set_s", " s")),
    Target("prefixes", "The DLL override deleted from a 9 MB user.reg (an uninstallation's "
           "part) {bound} s", "<", 0.05, figure("prefixes.override_delete_s", " s")),
)


def verdict(target, figures, big):
    """The target's row: its text, what was measured and whether it holds ("yes", "**no**",
    or "–" when the run did not measure it)."""
    text = target.text.format(big=big, lines=figures.get("callgrind.lines", "?"),
                              bound="%s %g" % (target.bound, target.limit))
    try:
        values, shown = target.measure(figures, big)
    except Missing:
        return text, "not measured", "–"
    within = (lambda v: v <= target.limit) if target.bound == "≤" else (lambda v: v < target.limit)
    return text, shown, "yes" if all(within(v) for v in values) else "**no**"


def targets_table(figures, parts, big):
    rows = ["| Target | Measured | Holds |", "|---|---|---|"]
    for target in TARGETS:
        if target.part in parts:
            rows.append("| %s | %s | %s |" % verdict(target, figures, big))
    return rows


# --- The sections -------------------------------------------------------------------------

def install_section(run, figures):
    return ["Medians over the rounds; the ratio is the median of the per-round ratios.", "",
            "| Files | MB | Step | Log lines | InstallMod (s) | … of it the log's append (s) "
            "| cp -r (s) | Ratio (lowest–highest) | (InstallMod − log's append) / cp -r "
            "| CPU s: InstallMod without its log / cp -r | Rounds |",
            "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|",
            *read_lines(os.path.join(run, "install.md"))]


def log_section(run, figures):
    lines = ["Medians over the repetitions; each repetition times two pairs, one in each order.",
             "", *read_lines(os.path.join(run, "log.md"))]
    try:
        ratio = callgrind_ratio(figures, 0)[1]
        lines += ["", "Instructions (callgrind), %s lines in all four levels:"
                  % figures["callgrind.lines"],
                  "line by line %s, one append of the same page" % figures["callgrind.log_ir"],
                  "%s, ratio %s." % (figures["callgrind.one_append_ir"], ratio)]
    except (Missing, KeyError, ZeroDivisionError):
        pass
    return lines


def startup_section(run, figures):
    if "startup.ratio" not in figures:
        return ["Not measured: this build has no KWOBInstaller."]
    f = figures
    return [
        "Median seconds to a viewable window, %s runs of each, in turns; the ratios"
        % f.get("startup.runs", "?"),
        "are the medians of the per-run ratios. The reference is the same program started with",
        "GDK_GL=disable set from outside; the minimal wizard sets nothing (GTK's OpenGL set-up on).",
        "",
        "| Program | Seconds | KWOBInstaller as it runs / this |",
        "|---|---:|---:|",
        "| KWOBInstaller --mode install, as it runs | **%s** | |" % f.get("startup.installer_s"),
        "| the same, GDK_GL=disable set from outside (reference) | %s | **%s** |"
        % (f.get("startup.reference_s"), f.get("startup.ratio")),
        "| the same, GDK_GL set empty from outside (GTK's OpenGL set-up on) | %s | |"
        % f.get("startup.opengl_s"),
        "| minimal wizard | %s | %s |" % (f.get("startup.minimal_s"),
                                           f.get("startup.minimal_ratio")),
    ]


def memory_section(run, figures):
    f = figures
    lines = []
    if "memory.welcome_mb" in f:
        lines += ["The installer up to its visible welcome page (VmHWM, median of 3): **%s MB**"
                  % f["memory.welcome_mb"],
                  "as it runs, %s MB with GTK's OpenGL set-up on (GDK_GL set empty from outside)."
                  % f.get("memory.welcome_gl_mb"), ""]
    baseline = optional_megabytes(f, "memory.baseline_kb")
    baseline_gl = optional_megabytes(f, "memory.baseline_gl_kb")
    lines += [
        "Peak resident set (MB, /usr/bin/time -v) of one first installation, of a program that",
        "only appends the same log page to the same window, and their difference: the",
        "installation's memory beyond its log. Both set up the toolkit as the installer does.",
        "The last three columns repeat it with GTK's OpenGL set-up on (GDK_GL set empty from",
        "outside), as before the installer switched it off. The toolkit with an empty log window:",
        "%s MB, with the OpenGL set-up %s MB." % (baseline, baseline_gl),
        "",
        "| Files | Log lines | Log page (MB of UTF-8) | Installation | Page only | Difference "
        "| Installation, OpenGL on | Page only, OpenGL on | Difference, OpenGL on |",
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for files in SIZES:
        try:
            lines.append(memory_row(f, files))
        except Missing:
            pass
    return lines


def optional_megabytes(figures, key):
    try:
        return "%.1f" % megabytes(figures.number(key))
    except Missing:
        return "?"


def memory_row(f, files):
    """The memory table's row of one package size. Raises Missing when it was not measured."""
    key = "memory.%d." % files
    install, page = (megabytes(f.number(key + name)) for name in ("install_kb", "page_kb"))
    install_gl, page_gl = (megabytes(f.number(key + name))
                           for name in ("install_gl_kb", "page_gl_kb"))
    return "| %d | %d | %.1f | **%.1f** | %.1f | %.1f | %.1f | %.1f | %.1f |" % (
        files, f.number(key + "log_lines"), f.number(key + "page_bytes") / 1e6,
        install, page, install - page, install_gl, page_gl, install_gl - page_gl)


SECTIONS = (("install", "1. Installing", install_section),
            ("log", "2. The log at scale", log_section),
            ("startup", "3. Start-up", startup_section),
            ("memory", "4. Memory", memory_section))


def read_lines(path):
    return read_text(path).splitlines()


# --- The report ---------------------------------------------------------------------------

def output_of(*command):
    """The command's standard output, stripped; empty when it cannot run."""
    try:
        return subprocess.run(command, capture_output=True, text=True).stdout.strip()
    except OSError:
        return ""


def machine_description(work):
    cpu = next((line.split(":", 1)[1].strip() for line in output_of("lscpu").splitlines()
                if line.startswith("Model name:")), platform.processor())
    memory = next((int(line.split()[1]) for line in read_lines("/proc/meminfo")
                   if line.startswith("MemTotal:")), 0)
    system = next((line.split("=", 1)[1].strip('"') for line in read_lines("/etc/os-release")
                   if line.startswith("PRETTY_NAME=")), "")
    fs_type, _, fs_options = output_of("findmnt", "-n", "-o", "FSTYPE,OPTIONS", "-T",
                                       work).partition(" ")
    compiler = output_of("g++", "--version").splitlines()[:1] or ["g++"]
    return [
        "- Machine: %s, %d cores, %.0f GB RAM; %s, Linux %s"
        % (cpu, len(os.sched_getaffinity(0)), memory / 1048576, system, platform.release()),
        "- Disk of the packages and fixture games: %s (%s)" % (fs_type, fs_options.strip()),
        "- Toolkit: wxWidgets %s (wxGTK), GTK %s, on Xvfb"
        % (output_of("wx-config", "--version"),
           output_of("pkg-config", "--modversion", "gtk+-3.0") or "3"),
        "- Compiler: %s, Release build (preset `bench`)" % compiler[0],
    ]


def load_average():
    return " ".join(read_lines("/proc/loadavg")[0].split()[:3])


def full_report(options, run, figures, load_before, now):
    quick = " --quick (a check run: fewer rounds, no 10,000-file package)" if options.quick else ""
    lines = ["# Benchmarks", "",
             "Measured %s by `scripts/bench`%s." % (now.strftime("%Y-%m-%d %H:%M UTC"), quick), "",
             *machine_description(options.work),
             "- Load average before / after the run: %s / %s" % (load_before, load_average()), "",
             "Rerun with `scripts/bench` from the repository's root (`scripts/bench --quick` for a short",
             "check). It installs what it lacks with apt-get, builds the preset `bench` into",
             "build/bench, runs every benchmark on a private Xvfb display and rewrites this file.",
             "Packages and fixture games go to `build/bench-work` (or `$KWOB_BENCH_WORK`). The",
             "timings are wall-clock times; run it on an otherwise idle machine.", "",
             "## Targets", "",
             *targets_table(figures, PARTS, big_size(options.quick)), "",
             *read_lines(os.path.join(ROOT, "bench", "method.md"))]
    for _, title, section in SECTIONS:
        lines += ["", "## " + title, "", *section(run, figures)]
    return "\n".join(lines) + "\n"


def partial_report(options, run, figures, load_before):
    """A run of some parts: its figures, verdicts and tables, for the reader to compare."""
    lines = ["Load average before / after: %s / %s" % (load_before, load_average()), "",
             *("%s=%s" % item for item in figures.items()), "",
             *targets_table(figures, options.parts, big_size(options.quick))]
    for part, title, section in SECTIONS:
        if part in options.parts:
            lines += ["", "## " + title, "", *section(run, figures)]
    return "\n".join(lines) + "\n"


def main(arguments):
    if arguments[:1] == ["options"]:
        options = parse_options(arguments[1:])
        print(int(options.quick), ",".join(options.parts))
        return
    if arguments[:1] != ["write"]:
        sys.exit(__doc__)
    parser = option_parser("report.py write")
    parser.add_argument("--run", required=True, help="the run's folder of figures and tables")
    parser.add_argument("--work", required=True, help="the folder of packages and games")
    parser.add_argument("--load-before", required=True, help="the load average at the start")
    options = parse_options(arguments[1:], parser)
    figures = Figures.parse(read_text(os.path.join(options.run, "summary")))
    figures.update(tool_figures(options.run))
    if options.only:
        sys.stdout.write(partial_report(options, options.run, figures, options.load_before))
        return
    document = os.path.join(ROOT, "docs", "benchmarks.md")
    os.makedirs(os.path.dirname(document), exist_ok=True)
    with open(document, "w", encoding="utf-8") as f:
        f.write(full_report(options, options.run, figures, options.load_before,
                            datetime.datetime.now(datetime.timezone.utc)))
    print("== Wrote %s" % document, file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
