#!/usr/bin/env python3
"""Start-up time and memory of the installer up to its first window, for scripts/bench.
Prints key=value figures for the run's summary. Run it on the bench's X display.

    first_window.py startup RUNS INSTALLER MINIMAL_WIZARD
        seconds to a viewable window: the installer as it runs, with GDK_GL=disable and with
        GDK_GL set empty from outside, and the minimal wizard; medians of RUNS runs each, in
        turns, and the medians of the per-run ratios
    first_window.py welcome-memory INSTALLER
        the installer's peak resident set (VmHWM) when its welcome page shows, as it runs and
        with GDK_GL set empty from outside; medians of three"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support"))
from window_driver import start_until_window  # noqa: E402

INSTALLER_TITLE = "KWOB Install Wizard"


def installer_commands(installer):
    """Name -> (window title, command) of the four programs that take turns."""
    install = [installer, "--mode", "install"]
    return {
        "installer": (INSTALLER_TITLE, install),
        # GTK's OpenGL set-up off whatever the program does: the reference.
        "reference": (INSTALLER_TITLE, ["env", "GDK_GL=disable", *install]),
        # A user's empty value, which the program keeps: the set-up on.
        "opengl": (INSTALLER_TITLE, ["env", "GDK_GL=", *install]),
    }


def end(process):
    process.kill()
    process.wait()


def seconds_to_window(title, command):
    """Seconds from the start until the window shows; the program is then ended. Raises
    RuntimeError when the program ends before its window shows. (Starts that ended so under
    load were the display resetting between two programs; scripts/bench's display runs with
    -noreset.)"""
    process, seconds = start_until_window(title, command)
    if seconds is not None and process.poll() is None:
        end(process)
        return seconds
    process.wait()
    raise RuntimeError("%s ended with status %d before its window '%s' showed"
                       % (" ".join(command), process.returncode, title))


def startup(runs, installer, minimal):
    programs = installer_commands(installer)
    programs["minimal"] = ("Minimal Wizard", [minimal])
    names = list(programs)
    # Once each untimed, so that all start with their libraries in the page cache.
    for name in names:
        seconds_to_window(*programs[name])
    times = {name: [] for name in names}
    ratios, minimal_ratios = [], []
    for run in range(runs):
        # Each run starts with another program, so that none always follows the same one.
        for i in range(len(names)):
            name = names[(run + i) % len(names)]
            times[name].append(seconds_to_window(*programs[name]))
        ratios.append(times["installer"][-1] / times["reference"][-1])
        minimal_ratios.append(times["installer"][-1] / times["minimal"][-1])
    figures = {"startup.%s_s" % name: statistics.median(times[name]) for name in names}
    figures["startup.ratio"] = statistics.median(ratios)
    figures["startup.minimal_ratio"] = statistics.median(minimal_ratios)
    return figures


def welcome_peak_megabytes(command):
    """The peak resident set in MB of the program when its welcome page shows."""
    process, seconds = start_until_window(INSTALLER_TITLE, command, timeout=60)
    if seconds is None:
        raise RuntimeError("%s ended before its window showed" % " ".join(command))
    try:
        with open("/proc/%d/status" % process.pid) as status:
            peak_kb = next(int(line.split()[1]) for line in status
                           if line.startswith("VmHWM:"))
    finally:
        end(process)
    return peak_kb / 1024


def welcome_memory(installer):
    programs = installer_commands(installer)
    as_is, with_gl = [], []
    for _ in range(3):
        as_is.append(welcome_peak_megabytes(programs["installer"][1]))
        with_gl.append(welcome_peak_megabytes(programs["opengl"][1]))
    return {"memory.welcome_mb": round(statistics.median(as_is), 1),
            "memory.welcome_gl_mb": round(statistics.median(with_gl), 1)}


def main(arguments):
    if arguments[:1] == ["startup"] and len(arguments) == 4:
        figures = startup(int(arguments[1]), arguments[2], arguments[3])
    elif arguments[:1] == ["welcome-memory"] and len(arguments) == 2:
        figures = welcome_memory(arguments[1])
    else:
        sys.exit(__doc__)
    for key, value in figures.items():
        print("%s=%.6g" % (key, value))


if __name__ == "__main__":
    main(sys.argv[1:])
