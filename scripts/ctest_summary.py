#!/usr/bin/env python3
"""The result of a ctest run, read from ctest's own JUnit file (--output-junit) and the
GoogleTest XML files of the tests that run a whole suite program at once: names every passed
test that was skipped, with the reason it gave, and how many they are, then prints the line
"N passed, N failed", which CI reads, and exits non-zero when a test failed, none ran, or
ctest itself failed.

    ctest_summary.py JUNIT_FILE [--gtest-dir DIR] [--ctest-status N]

A ctest test whose program wrote DIR/<test name>.xml counts as the GoogleTest cases in it;
when ctest saw it fail and the file names no failed case (the program crashed, timed out or
wrote no file), the test itself counts as one more failure. Every other test counts once:
ctest's "Skipped" as passed and skipped, "Disabled" not at all, anything else not passed
(failed, timed out, not run) as failed, as ctest's own summary counts them."""

import argparse
import os
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter


def output_skip_reason(output):
    """The reason a skipped test gave, from its output: a GoogleTest case's message, the lines
    between its "file:line: Skipped" line and its "[  SKIPPED ]" line, joined; else the last
    line the test printed (a script that exits with its skip status says why last); "" when
    it printed nothing."""
    lines = [line.strip() for line in (output or "").splitlines()]
    for at, line in enumerate(lines):
        if line.endswith(": Skipped"):
            reason = []
            for rest in lines[at + 1:]:
                if rest.startswith("[  SKIPPED ]"):
                    break
                if rest:
                    reason.append(rest)
            return " ".join(reason)
    printed = [line for line in lines if line]
    return printed[-1] if printed else ""


def report_skip_reason(message):
    """The reason in a GoogleTest report's skip message, "file:line" and the message's lines."""
    return " ".join(line.strip() for line in (message or "").splitlines()[1:] if line.strip())


def ctest_results(junit_text):
    """(name, outcome, output) of every test in ctest's JUnit file; outcome is "passed",
    "skipped", "failed" or "disabled", output the test's output as ctest kept it. Raises
    ElementTree.ParseError for a broken file."""
    results = []
    for case in ElementTree.fromstring(junit_text).iter("testcase"):
        status = case.get("status")
        skipped = case.find("skipped")
        if status == "run":
            outcome = "passed"
        elif status == "disabled":
            outcome = "disabled"
        elif status == "notrun" and skipped is not None and \
                skipped.get("message", "").startswith("SKIP_"):
            outcome = "skipped"
        else:
            outcome = "failed"
        results.append((case.get("name"), outcome, case.findtext("system-out") or ""))
    return results


def gtest_cases(xml_text):
    """(Counter of "passed", "skipped" and "failed" GoogleTest cases, [(Suite.Case, reason)]
    of the skipped ones) of a GoogleTest XML report; cases that did not run (disabled,
    filtered) are left out. Raises ElementTree.ParseError for a broken file."""
    counts = Counter()
    skipped = []
    for case in ElementTree.fromstring(xml_text).iter("testcase"):
        if case.get("status") == "notrun" or case.get("result") == "suppressed":
            continue
        if case.find("failure") is not None or case.find("error") is not None:
            counts["failed"] += 1
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            counts["skipped"] += 1
            message = case.find("skipped")
            skipped.append(("%s.%s" % (case.get("classname"), case.get("name")),
                            report_skip_reason(message.get("message") if message is not None else "")))
        else:
            counts["passed"] += 1
    return counts, skipped


def gtest_counts(xml_text):
    """Counter of "passed", "skipped" and "failed" GoogleTest cases in a GoogleTest XML
    report (gtest_cases). Raises ElementTree.ParseError for a broken file."""
    return gtest_cases(xml_text)[0]


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return None


def outcomes(junit_text, gtest_report):
    """(Counter of "passed", "skipped" (included in passed) and "failed" tests of a run,
    [(name, reason)] of the skipped ones). gtest_report(name) gives the text of the test's
    GoogleTest XML report, or None."""
    counts = Counter()
    skipped = []
    for name, outcome, output in ctest_results(junit_text):
        if outcome == "disabled":
            continue
        report = gtest_report(name)
        cases, skipped_cases = Counter(), []
        if report is not None:
            try:
                cases, skipped_cases = gtest_cases(report)
            except ElementTree.ParseError:
                cases = Counter()
        if cases:
            counts["passed"] += cases["passed"] + cases["skipped"]
            counts["skipped"] += cases["skipped"]
            counts["failed"] += cases["failed"]
            skipped += skipped_cases
            if outcome == "failed" and not cases["failed"]:
                counts["failed"] += 1
        elif outcome == "failed":
            counts["failed"] += 1
        else:
            counts["passed"] += 1
            if outcome == "skipped":
                counts["skipped"] += 1
                skipped.append((name, output_skip_reason(output)))
    return +counts, skipped


def summary(junit_text, gtest_report):
    """Counter of "passed", "skipped" (included in passed) and "failed" tests of a run
    (outcomes)."""
    return outcomes(junit_text, gtest_report)[0]


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("junit", help="ctest's JUnit file (--output-junit)")
    parser.add_argument("--gtest-dir", help="the folder of the GoogleTest XML reports")
    parser.add_argument("--ctest-status", type=int, default=0, help="ctest's exit status")
    options = parser.parse_args(arguments)
    junit = read(options.junit)
    try:
        counts, skipped = outcomes(junit or "", lambda name: options.gtest_dir and read(
            os.path.join(options.gtest_dir, name + ".xml")))
    except ElementTree.ParseError:
        counts, skipped = Counter(), []
    passed, failed = counts["passed"], counts["failed"]
    if passed + failed == 0:
        print("no test ran", file=sys.stderr)
        failed = 1
    elif options.ctest_status != 0 and failed == 0:
        print("ctest ended with status %d" % options.ctest_status, file=sys.stderr)
        failed = 1
    for name, reason in skipped:
        print("skipped: %s%s" % (name, ": " + reason if reason else ""))
    print("%d of the passed tests were skipped%s" % (counts["skipped"],
                                                     " (named above)" if skipped else ""))
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
