#!/usr/bin/env python3
"""scripts/bench's options and the verdicts of bench/report.py, on figures written here."""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench")
sys.path.insert(0, BENCH)
import report  # noqa: E402

ALL = ["install", "log", "startup", "memory", "prefixes"]


def row(text_start, figures, big=10000):
    """The verdict row of the one target whose text starts with text_start."""
    targets = [t for t in report.TARGETS if t.text.startswith(text_start)]
    assert len(targets) == 1, text_start
    return report.verdict(targets[0], report.Figures(figures), big)


class Options(unittest.TestCase):
    def test_options_combine_and_parts_run_in_their_order(self):
        cases = [
            ([], False, None, ALL),
            (["--quick"], True, None, ALL),
            (["--only", "startup"], False, ["startup"], ["startup"]),
            (["--quick", "--only", "startup"], True, ["startup"], ["startup"]),
            (["--only", "startup", "--quick"], True, ["startup"], ["startup"]),
            (["--only=memory,startup"], False, ["startup", "memory"], ["startup", "memory"]),
            (["--only", "log,,install"], False, ["install", "log"], ["install", "log"]),
        ]
        for arguments, quick, only, parts in cases:
            with self.subTest(arguments=arguments):
                options = report.parse_options(arguments)
                self.assertEqual((options.quick, options.only, options.parts),
                                 (quick, only, parts))

    def test_wrong_options_end_with_status_2_and_the_usage(self):
        for arguments in (["--only", "bogus"], ["--only", "startup,speed"], ["--only", ""],
                          ["--only"], ["--fast"], ["startup"]):
            with self.subTest(arguments=arguments):
                err = io.StringIO()
                with contextlib.redirect_stderr(err), self.assertRaises(SystemExit) as ended:
                    report.parse_options(arguments)
                self.assertEqual(ended.exception.code, 2)
                self.assertIn("usage: scripts/bench", err.getvalue())

    def test_the_options_command_tells_the_script_quick_and_the_parts(self):
        done = subprocess.run([sys.executable, os.path.join(BENCH, "report.py"), "options",
                               "--quick", "--only", "memory,startup"],
                              capture_output=True, text=True, check=True)
        self.assertEqual(done.stdout, "1 startup,memory\n")


class Figures(unittest.TestCase):
    def test_the_last_value_of_a_key_counts_and_lines_without_a_value_are_skipped(self):
        figures = report.Figures.parse("a=1\nnot a figure\n=3\nb = 2.5\na=4\n")
        self.assertEqual(figures, {"a": "4", "b": "2.5"})
        self.assertEqual(figures.number("b"), 2.5)
        with self.assertRaises(report.Missing):
            figures.number("c")


class Verdicts(unittest.TestCase):
    def test_a_bound_holds_up_to_its_limit_at_most_or_below_it(self):
        cases = [
            ("Installing {big} files, first", {"install.10000.first.ratio": "1.3"}, "yes"),
            ("Installing {big} files, first", {"install.10000.first.ratio": "1.31"}, "**no**"),
            ("Start-up {bound} s", {"startup.installer_s": "0.49"}, "yes"),
            ("Start-up {bound} s", {"startup.installer_s": "0.5"}, "**no**"),
            ("Peak memory of the 1000", {"memory.1000.install_kb": str(59.9 * 1024)}, "yes"),
            ("Peak memory of the 1000", {"memory.1000.install_kb": str(60 * 1024)}, "**no**"),
            ("The game's detection", {"prefixes.detection_s": "0.49"}, "yes"),
            ("The game's detection", {"prefixes.detection_s": "0.5"}, "**no**"),
            ("The DLL override set", {"prefixes.override_set_s": "0.049"}, "yes"),
            ("The DLL override set", {"prefixes.override_set_s": "0.05"}, "**no**"),
            ("The DLL override deleted", {"prefixes.override_delete_s": "0.05"}, "**no**"),
            ("The d3d11 verdict", {"prefixes.verdict_s": "0.049"}, "yes"),
            ("The d3d11 verdict", {"prefixes.verdict_s": "0.05"}, "**no**"),
        ]
        for target, figures, holds in cases:
            with self.subTest(target=target, figures=figures):
                self.assertEqual(row(target, figures)[2], holds)

    def test_a_target_of_two_figures_holds_only_when_both_do(self):
        for first, update, holds in (("1.2", "1.3", "yes"), ("1.2", "1.4", "**no**"),
                                     ("1.4", "1.2", "**no**")):
            with self.subTest(first=first, update=update):
                text, measured, verdict = row("… the same in CPU seconds", {
                    "install.10000.first.cpu_ratio": first,
                    "install.10000.update.cpu_ratio": update})
                self.assertEqual(measured, "first %s, update %s" % (first, update))
                self.assertEqual(verdict, holds)

    def test_figures_the_run_lacks_are_not_measured_rather_than_judged(self):
        text, measured, verdict = row("Log of {lines} lines", {"callgrind.log_ir": "10"})
        self.assertEqual((measured, verdict), ("not measured", "–"))
        self.assertEqual(text, "Log of ? lines ≤ 2 × one append (instructions, callgrind)")

    def test_quick_runs_judge_their_largest_package(self):
        figures = {"install.1000.first.ratio": "1.1", "install.10000.first.ratio": "9"}
        text, measured, verdict = row("Installing {big} files, first", figures,
                                      report.big_size(quick=True))
        self.assertEqual((text, measured, verdict),
                         ("Installing 1000 files, first install: install / cp -r ≤ 1.3",
                          "1.1", "yes"))

    def test_ratios_are_worked_out_from_their_figures(self):
        cases = [
            ("Log of {lines} lines", {"callgrind.lines": "200", "callgrind.log_ir": "300",
                                      "callgrind.one_append_ir": "100"}, "3", "**no**"),
            ("Whole procedures", {"BM_InstallProcedureLog.1000.ratio": "1.9",
                                  "BM_InstallProcedureLog.100000.ratio": "2.1",
                                  "BM_InstallProcedureLog.10000.ratio": "1.2"}, "2.1", "**no**"),
            # The largest size is the largest number, not the last key in text order.
            ("Cost per line", {"BM_InstallProcedureLog.1000.us_per_line": "100",
                               "BM_InstallProcedureLog.100000.us_per_line": "110",
                               "BM_InstallProcedureLog.10000.us_per_line": "150"}, "1.1", "yes"),
            ("Memory beyond", {"memory.100.install_kb": "10240", "memory.100.page_kb": "9216",
                               "memory.10000.install_kb": "20480",
                               "memory.10000.page_kb": "14336"}, "1.0 → 6.0 MB", "**no**"),
        ]
        for target, figures, measured, holds in cases:
            with self.subTest(target=target):
                self.assertEqual(row(target, figures)[1:], (measured, holds))

    def test_a_partial_run_lists_only_its_parts_targets(self):
        rows = report.targets_table(report.Figures(), ["startup"], 10000)
        self.assertEqual(rows[2:], [
            "| Start-up ≤ 1.1 × the same program with GDK_GL=disable set from outside "
            "| not measured | – |",
            "| Start-up < 0.5 s | not measured | – |"])


class MemoryTable(unittest.TestCase):
    def test_a_row_gives_megabytes_and_the_differences_of_its_figures(self):
        figures = report.Figures({
            "memory.100.install_kb": "42291", "memory.100.page_kb": "43827",
            "memory.100.install_gl_kb": "98508", "memory.100.page_gl_kb": "100352",
            "memory.100.log_lines": "587", "memory.100.page_bytes": "123456"})
        self.assertEqual(report.memory_row(figures, 100),
                         "| 100 | 587 | 0.1 | **41.3** | 42.8 | -1.5 | 96.2 | 98.0 | -1.8 |")
        with self.assertRaises(report.Missing):
            report.memory_row(figures, 1000)


def callgrind_dump(trigger, totals):
    """A callgrind dump as callgrind 3.19 writes it, cut to its header and totals."""
    return ("# callgrind format\nversion: 1\ncreator: callgrind-3.19.0\npid: 31534\n"
            "cmd:  ./kwob_log_bench --instructions=200\npart: 1\n\n\ndesc: I1 cache: \n"
            "desc: D1 cache: \ndesc: LL cache: \n\ndesc: Timerange: Basic block 0 - 29123\n"
            "desc: Trigger: %s\n\npositions: line\nevents: Ir\nsummary: %d\n\n\n"
            "ob=(1) /usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2\nfl=(1) ???\nfn=(1) 0x1\n"
            "0 7\n\ntotals: %d\n" % (trigger, totals, totals))


# /usr/bin/time -v's report of a command, as GNU time 1.9 writes it.
TIME_REPORT = """\tCommand being timed: "kwob_install_bench page --page empty.html"
\tUser time (seconds): 0.21
\tSystem time (seconds): 0.05
\tPercent of CPU this job got: 96%
\tElapsed (wall clock) time (h:mm:ss or m:ss): 0:00.28
\tAverage shared text size (kbytes): 0
\tMaximum resident set size (kbytes): 42291
\tAverage resident set size (kbytes): 0
\tExit status: 0
"""

CSV_HEADER = ("name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,"
              "label,error_occurred,error_message\n")


class ToolOutput(unittest.TestCase):
    """The figures that report.py reads from what the tools wrote into a run's folder."""

    def run_folder(self, files):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        for name, text in files.items():
            path = os.path.join(folder.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return folder.name

    def test_callgrind_dumps_give_the_totals_of_their_client_requests(self):
        run = self.run_folder({
            "callgrind/callgrind.out.31534": callgrind_dump("Program termination", 1259),
            "callgrind/callgrind.out.31534.1": callgrind_dump("Client Request: log", 128355),
            "callgrind/callgrind.out.31534.2": callgrind_dump("Client Request: one append", 613),
        })
        self.assertEqual(report.tool_figures(run), {"callgrind.log_ir": "128355",
                                                    "callgrind.one_append_ir": "613"})

    def test_a_time_report_gives_its_peak_memory_as_the_figure_of_its_name(self):
        run = self.run_folder({"time/memory.100.install_kb": TIME_REPORT,
                               "time/memory.100.page_kb": "Command terminated by signal 9\n"})
        self.assertEqual(report.tool_figures(run), {"memory.100.install_kb": "42291"})

    def test_the_detection_is_the_benchmarks_real_time_in_seconds(self):
        row = '"BM_DetectionOverTenPrefixes/iterations:5/real_time",5,%s,%s,%s,,,,%s,%s\n'
        cases = [
            ("ms", CSV_HEADER + row % ("234.5", "230.1", "ms", "", ""), "0.2345"),
            ("us", CSV_HEADER + row % ("234500", "230100", "us", "", ""), "0.2345"),
            ("other benchmarks first", CSV_HEADER + '"BM_Other",9,1,1,s,,,,,\n'
             + row % ("12", "11", "ms", "", ""), "0.012"),
            ("an error", CSV_HEADER + row % ("0", "0", "ms", "true",
                                             '"the game was not found in both prefixes"'), None),
            ("no output", "", None),
        ]
        for name, csv_text, seconds in cases:
            with self.subTest(name):
                figures = report.tool_figures(self.run_folder({"prefixes.csv": csv_text}))
                self.assertEqual(figures.get("prefixes.detection_s"), seconds)

    def test_the_dll_override_steps_are_their_benchmarks_real_times(self):
        row = '"BM_DllOverride%s/iterations:10/real_time",10,%s,20,ms,,,,,\n'
        figures = report.tool_figures(self.run_folder({
            "prefixes.csv": CSV_HEADER + row % ("Set", "41.5") + row % ("Delete", "38")}))
        self.assertEqual((figures.get("prefixes.override_set_s"),
                          figures.get("prefixes.override_delete_s")), ("0.0415", "0.038"))

    def test_the_verdict_is_its_benchmarks_real_time_in_seconds(self):
        csv_text = (CSV_HEADER
                    + '"BM_DetectionOverTenPrefixes/iterations:5/real_time",5,200,190,ms,,,,,\n'
                    + '"BM_LoadOrderVerdict/iterations:9/real_time",9,31.5,30,ms,,,,,\n')
        figures = report.tool_figures(self.run_folder({"prefixes.csv": csv_text}))
        self.assertEqual(figures.get("prefixes.verdict_s"), "0.0315")
        self.assertEqual(figures.get("prefixes.detection_s"), "0.2")

    def test_a_log_page_gives_its_lines_and_bytes(self):
        page = ("<html><body>\n<font>Installing\u2026</font><br />\n"
                "Copied \"KWOB Mod\"<br />\n<b>done</b><br />\n</body></html>\n")
        run = self.run_folder({"page-100.html": page, "page-x.html": "<br />\n"})
        self.assertEqual(report.tool_figures(run), {
            "memory.100.log_lines": "3", "memory.100.page_bytes": str(len(page.encode()))})

    def test_a_partial_report_judges_the_figures_read_from_the_tools(self):
        run = self.run_folder({
            "summary": "callgrind.lines=200\n",
            "callgrind/callgrind.out.1.1": callgrind_dump("Client Request: log", 300),
            "callgrind/callgrind.out.1.2": callgrind_dump("Client Request: one append", 100),
            "prefixes.csv": CSV_HEADER + '"BM_DetectionOverTenPrefixes/iterations:5/'
                                         'real_time",5,234,230,ms,,,,,\n'})
        done = subprocess.run([sys.executable, os.path.join(BENCH, "report.py"), "write",
                               "--run", run, "--work", run, "--load-before", "0.1 0.2 0.3",
                               "--only", "log,prefixes"],
                              capture_output=True, text=True, check=True)
        self.assertIn("callgrind.log_ir=300\n", done.stdout)
        self.assertIn("| Log of 200 lines ≤ 2 × one append (instructions, callgrind) | 3 | **no** |",
                      done.stdout)
        self.assertIn("files < 0.5 s | 0.234 s | yes |", done.stdout)


if __name__ == "__main__":
    unittest.main()
