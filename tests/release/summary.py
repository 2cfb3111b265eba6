#!/usr/bin/env python3
"""Runs unittest's command line, as `python3 -m unittest ARGUMENTS` does, and ends with the
line "N passed, N failed", which CI reads. Exits non-zero when a test failed or none ran.

    summary.py release_test portable_test -v"""

import sys
import unittest


def counts(result):
    """(passed, failed) tests of a unittest result. A test with failing subtests counts once;
    an error outside any test (a module or class set-up) counts as a failed test."""
    failed = {getattr(test, "test_case", test).id()
              for test, _ in result.failures + result.errors}
    failed |= {test.id() for test in result.unexpectedSuccesses}
    passed = result.testsRun - len(result.skipped) - len(failed)
    return max(passed, 0), len(failed)


def main(arguments):
    program = unittest.main(module=None, argv=["python3 -m unittest", *arguments], exit=False)
    passed, failed = counts(program.result)
    if program.result.testsRun == 0:
        print("no test ran", file=sys.stderr)
        failed = max(failed, 1)
    sys.stderr.flush()
    print("%d passed, %d failed" % (passed, failed), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
