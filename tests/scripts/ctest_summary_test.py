#!/usr/bin/env python3
"""scripts/ctest_summary.py: the counts of a ctest run from ctest's JUnit file and the suite
programs' GoogleTest reports, on files as ctest 3.25 and GoogleTest 1.12 write them."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
sys.path.insert(0, SCRIPTS)
import ctest_summary  # noqa: E402

# One testcase element of ctest's JUnit file for each outcome ctest knows.
CTEST_CASES = {
    "passed": '<testcase name="{0}" classname="{0}" time="0.1" status="run">'
              '<system-out></system-out></testcase>',
    "failed": '<testcase name="{0}" classname="{0}" time="0.1" status="fail">'
              '<failure message=""/><system-out></system-out></testcase>',
    "skipped": '<testcase name="{0}" classname="{0}" time="0.1" status="notrun">'
               '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
               '<system-out>[  SKIPPED ] x</system-out></testcase>',
    "skip code": '<testcase name="{0}" classname="{0}" time="0.1" status="notrun">'
                 '<skipped message="SKIP_RETURN_CODE=77"/><system-out></system-out></testcase>',
    "not run": '<testcase name="{0}" classname="{0}" time="0" status="notrun">'
               '<skipped message="Unable to find executable"/>'
               '<system-out>Unable to find executable: /x</system-out></testcase>',
    "disabled": '<testcase name="{0}" classname="{0}" time="0" status="disabled">'
                '<system-out>Disabled</system-out></testcase>',
}

# GoogleTest's cases in its XML report, one for each outcome.
GTEST_CASES = {
    "passed": '<testcase name="{0}" status="run" result="completed" time="0.1" '
              'classname="Suite"/>',
    "failed": '<testcase name="{0}" status="run" result="completed" time="0.1" '
              'classname="Suite"><failure message="x.cpp:3&#x0A;Expected: 1" type="">'
              '<![CDATA[x.cpp:3\nExpected: 1]]></failure></testcase>',
    "skipped": '<testcase name="{0}" status="run" result="skipped" time="0" classname="Suite">'
               '<skipped message="x.cpp:9&#x0A;no Wine"><![CDATA[no Wine]]></skipped></testcase>',
    "disabled": '<testcase name="{0}" status="notrun" result="suppressed" time="0" '
                'classname="Suite"/>',
}


def junit(*tests):
    """ctest's JUnit file of tests given as (name, outcome)."""
    cases = "".join(CTEST_CASES[outcome].format(name) for name, outcome in tests)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="windows" tests="%d" '
            'failures="0" disabled="0" skipped="0" hostname="" time="1" '
            'timestamp="2026-01-01T00:00:00">%s</testsuite>' % (len(tests), cases))


def gtest(*outcomes):
    cases = "".join(GTEST_CASES[outcome].format("Case%d" % n) for n, outcome in enumerate(outcomes))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<testsuites tests="%d" name="AllTests">'
            '<testsuite name="Suite" tests="%d">%s</testsuite></testsuites>'
            % (len(outcomes), len(outcomes), cases))


class Counts(unittest.TestCase):
    def test_each_ctest_outcome_counts_as_ctest_counts_it(self):
        cases = [
            ([("a", "passed"), ("b", "passed")], {"passed": 2}),
            ([("a", "passed"), ("b", "failed")], {"passed": 1, "failed": 1}),
            ([("a", "skipped"), ("b", "skip code")], {"passed": 2, "skipped": 2}),
            ([("a", "not run")], {"failed": 1}),
            ([("a", "disabled"), ("b", "passed")], {"passed": 1}),
            ([], {}),
        ]
        for tests, expected in cases:
            with self.subTest(tests=tests):
                self.assertEqual(ctest_summary.summary(junit(*tests), lambda name: None),
                                 expected)

    def test_a_suite_program_counts_as_its_cases(self):
        cases = [
            ("passed", gtest("passed", "passed", "skipped", "disabled"),
             {"passed": 3, "skipped": 1}),
            ("failed", gtest("passed", "failed", "failed"), {"passed": 1, "failed": 2}),
            # The program failed after its cases passed, or crashed before it wrote a report.
            ("failed", gtest("passed", "passed"), {"passed": 2, "failed": 1}),
            ("failed", None, {"failed": 1}),
            ("failed", "<testsuites><testsuite", {"failed": 1}),
            # A report of no case: the test counts once, as ctest saw it.
            ("passed", gtest(), {"passed": 1}),
        ]
        for outcome, report, expected in cases:
            with self.subTest(outcome=outcome, report=report):
                reports = {"suite": report}
                counted = ctest_summary.summary(junit(("suite", outcome), ("other", "passed")),
                                                reports.get)
                expected = dict(expected)
                expected["passed"] = expected.get("passed", 0) + 1
                self.assertEqual(counted, expected)


class CommandLine(unittest.TestCase):
    def run_summary(self, junit_text, reports, status=0):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        paths = {"junit.xml": junit_text}
        paths.update({os.path.join("gtest", name + ".xml"): text
                      for name, text in reports.items()})
        for name, text in paths.items():
            if text is not None:
                os.makedirs(os.path.dirname(os.path.join(folder.name, name)), exist_ok=True)
                with open(os.path.join(folder.name, name), "w", encoding="utf-8") as f:
                    f.write(text)
        return subprocess.run(
            [sys.executable, os.path.join(SCRIPTS, "ctest_summary.py"),
             os.path.join(folder.name, "junit.xml"), "--gtest-dir",
             os.path.join(folder.name, "gtest"), "--ctest-status", str(status)],
            capture_output=True, text=True)

    def test_it_ends_with_the_counts_and_a_status_that_says_whether_all_passed(self):
        cases = [
            ("all passed", junit(("suite", "passed"), ("e2e", "passed")),
             {"suite": gtest("passed", "skipped")}, 0, "3 passed, 0 failed", 0),
            ("a case failed", junit(("suite", "failed")), {"suite": gtest("passed", "failed")},
             8, "1 passed, 1 failed", 1),
            ("no test ran", junit(), {}, 8, "0 passed, 1 failed", 1),
            ("no JUnit file", None, {}, 8, "0 passed, 1 failed", 1),
            ("ctest failed without a failed test", junit(("suite", "passed")), {}, 8,
             "1 passed, 1 failed", 1),
        ]
        for name, junit_text, reports, status, last_line, exit_status in cases:
            with self.subTest(name):
                done = self.run_summary(junit_text, reports, status)
                self.assertEqual(done.stdout.splitlines()[-1], last_line, done.stdout)
                self.assertEqual(done.returncode, exit_status)

    def test_it_names_every_skipped_test_with_its_reason(self):
        gtest_skip = ('<testcase name="Mounts.NeedRoot" classname="Mounts.NeedRoot" time="0" '
                      'status="notrun"><skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
                      '<system-out>Running main() from gmock_main.cc\n[ RUN      ] Mounts.NeedRoot\n'
                      'x.cpp:12: Skipped\nmounting needs root\n\n[  SKIPPED ] Mounts.NeedRoot (0 ms)\n'
                      '</system-out></testcase>')
        script_skip = ('<testcase name="demo" classname="demo" time="0" status="notrun">'
                       '<skipped message="SKIP_RETURN_CODE=77"/><system-out>starting\n'
                       'no display: skipped\n</system-out></testcase>')
        text = junit(("suite", "passed")).replace("</testsuite>",
                                                  gtest_skip + script_skip + "</testsuite>")
        done = self.run_summary(text, {"suite": gtest("passed", "skipped")})
        lines = done.stdout.splitlines()
        self.assertEqual(lines[-5:], [
            "skipped: Suite.Case1: no Wine",
            "skipped: Mounts.NeedRoot: mounting needs root",
            "skipped: demo: no display: skipped",
            "3 of the passed tests were skipped (named above)",
            "4 passed, 0 failed"], done.stdout)
        self.assertEqual(done.returncode, 0)


if __name__ == "__main__":
    unittest.main()
