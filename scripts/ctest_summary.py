#!/usr/bin/env python3
"""The result of a ctest run, read from ctest's own JUnit file (--output-junit) and the
GoogleTest XML files of the tests that run a whole suite program at once: prints how many
passed tests were skipped, then the line "N passed, N failed", which CI reads, and exits
non-zero when a test failed, none ran, or ctest itself failed.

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


def ctest_results(junit_text):
    """(name, outcome) of every test in ctest's JUnit file; outcome is "passed", "skipped",
    "failed" or "disabled". Raises ElementTree.ParseError for a broken file."""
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
        results.append((case.get("name"), outcome))
    return results


def gtest_counts(xml_text):
    """Counter of "passed", "skipped" and "failed" GoogleTest cases in a GoogleTest XML
    report; cases that did not run (disabled, filtered) are left out. Raises
    ElementTree.ParseError for a broken file."""
    counts = Counter()
    for case in ElementTree.fromstring(xml_text).iter("testcase"):
        if case.get("status") == "notrun" or case.get("result") == "suppressed":
            continue
        if case.find("failure") is not None or case.find("error") is not None:
            counts["failed"] += 1
        elif case.get("result") == "skipped" or case.find("skipped") is not None:
            counts["skipped"] += 1
        else:
            counts["passed"] += 1
    return counts


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return None


def summary(junit_text, gtest_report):
    """Counter of "passed", "skipped" (included in passed) and "failed" tests of a run.
    gtest_report(name) gives the text of the test's GoogleTest XML report, or None."""
    counts = Counter()
    for name, outcome in ctest_results(junit_text):
        if outcome == "disabled":
            continue
        report = gtest_report(name)
        cases = Counter()
        if report is not None:
            try:
                cases = gtest_counts(report)
            except ElementTree.ParseError:
                cases = Counter()
        if cases:
            counts["passed"] += cases["passed"] + cases["skipped"]
            counts["skipped"] += cases["skipped"]
            counts["failed"] += cases["failed"]
            if outcome == "failed" and not cases["failed"]:
                counts["failed"] += 1
        elif outcome == "failed":
            counts["failed"] += 1
        else:
            counts["passed"] += 1
            counts["skipped"] += outcome == "skipped"
    return +counts


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("junit", help="ctest's JUnit file (--output-junit)")
    parser.add_argument("--gtest-dir", help="the folder of the GoogleTest XML reports")
    parser.add_argument("--ctest-status", type=int, default=0, help="ctest's exit status")
    options = parser.parse_args(arguments)
    junit = read(options.junit)
    try:
        counts = summary(junit or "", lambda name: options.gtest_dir and read(
            os.path.join(options.gtest_dir, name + ".xml")))
    except ElementTree.ParseError:
        counts = Counter()
    passed, failed = counts["passed"], counts["failed"]
    if passed + failed == 0:
        print("no test ran", file=sys.stderr)
        failed = 1
    elif options.ctest_status != 0 and failed == 0:
        print("ctest ended with status %d" % options.ctest_status, file=sys.stderr)
        failed = 1
    print("%d of the passed tests were skipped (see above)" % counts["skipped"])
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
