#!/usr/bin/env python3
"""Drives the windows of a program on the current X display with xdotool, as a player would:
waits for a window by its exact title, gives it the keyboard, presses keys, types, and keeps
screenshots once the screen has stopped changing. The end-to-end tests, the release tests and
scripts/bench use it; shell scripts use its command line:

    window_driver.py window TITLE             waits for the window; prints its id
    window_driver.py press TITLE KEY...       focuses the window and presses the keys
    window_driver.py turn TITLE KEY...        presses the keys and waits until the screen
                                              has changed (a new page) and settled
    window_driver.py shoot TITLE FILE         a picture of the window
    window_driver.py scroll-to-end TITLE      clicks into the window's middle, presses End

Needs DISPLAY, xdotool and ImageMagick's import."""

import hashlib
import os
import re
import subprocess
import sys
import time

# How often a search walks the window tree at most while windows keep going under it.
SEARCH_WALKS = 100


def exact(title):
    """The xdotool pattern (a POSIX extended regular expression) that matches only `title`."""
    return "^" + re.sub(r"([][\\.*^$?+(){}|])", r"\\\1", title) + "$"


class WindowDriver:
    """The windows of the current display. Every wait ends after `wait_seconds`; screenshots
    go, numbered, to `screenshot_dir` when one is given."""

    def __init__(self, wait_seconds=30, screenshot_dir=None, settle_seconds=0.2):
        self.wait_seconds = wait_seconds
        self.screenshot_dir = screenshot_dir
        self.settle_seconds = settle_seconds
        self.shots = 0

    def xdotool(self, *args):
        """Runs xdotool; returns the words it printed. Raises CalledProcessError or
        TimeoutExpired."""
        return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True,
                              timeout=self.wait_seconds).stdout.split()

    @staticmethod
    def search(pattern, only_visible=True):
        """The ids of the windows whose title matches `pattern` now (no waiting). xdotool walks
        the window tree, and a window that goes meanwhile (a dialog closing, a program ending)
        ends the walk with an X error (BadWindow) and no answer: the walk is then made again,
        on the tree as it is by then. Raises RuntimeError when no walk gets through."""
        visible = ["--onlyvisible"] if only_visible else []
        for _ in range(SEARCH_WALKS):
            done = subprocess.run(["xdotool", "search", *visible, "--name", pattern],
                                  capture_output=True, text=True)
            if "X Error" not in done.stderr:
                return done.stdout.split()
        raise RuntimeError("xdotool search %s: %s" % (pattern, done.stderr.strip()))

    def shown(self, title):
        """Whether a window titled exactly `title` is viewable now."""
        return bool(self.search(exact(title)))

    def window(self, title):
        """Waits for the window titled exactly `title`, gives it the keyboard and waits until
        the screen has settled; returns its id. Raises TimeoutError when it does not show."""
        deadline = time.monotonic() + self.wait_seconds
        found = self.search(exact(title))
        while not found:
            if time.monotonic() > deadline:
                raise TimeoutError("no window '%s' within %d s" % (title, self.wait_seconds))
            time.sleep(self.settle_seconds / 4)
            found = self.search(exact(title))
        window = found[-1]
        self.xdotool("windowfocus", "--sync", window)
        self.wait_for_paint()
        return window

    def wait_gone(self, title):
        """Waits until no window titled exactly `title` is viewable, then for the screen."""
        deadline = time.monotonic() + self.wait_seconds
        while time.monotonic() < deadline and self.shown(title):
            time.sleep(self.settle_seconds)
        self.wait_for_paint()

    def key(self, *keys, delay=None):
        """Presses `keys` in the focused window, `delay` milliseconds apart."""
        spacing = ["--delay", str(delay)] if delay is not None else []
        self.xdotool("key", "--clearmodifiers", *spacing, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def answer(self, title, shot, *keys):
        """Waits for the window `title`, keeps a screenshot `shot` and presses `keys`."""
        self.window(title)
        self.screenshot(shot)
        self.key(*keys)

    def answer_and_wait(self, title, shot, *keys):
        """Answers the dialog `title` and waits until it has gone and the screen has settled."""
        self.answer(title, shot, *keys)
        self.wait_gone(title)

    def next_page(self):
        """Presses Return (a wizard's Next) and waits until the screen has changed and
        settled, for `wait_seconds` at most."""
        self.press_until_changed("Return")

    def turn(self, *keys, delay=None):
        """Presses `keys` in the focused window and waits until the screen has changed (the
        next page, a dialog) and settled. Raises TimeoutError when it does not change."""
        if not self.press_until_changed(*keys, delay=delay):
            raise TimeoutError("the screen did not change after %s" % " ".join(keys))

    def press_until_changed(self, *keys, delay=None):
        """Presses `keys`, waits until the screen has changed, for `wait_seconds` at most, and
        has settled; returns whether it changed."""
        before = self.screen_hash()
        self.key(*keys, delay=delay)
        deadline = time.monotonic() + self.wait_seconds
        changed = False
        while not changed and time.monotonic() < deadline:
            time.sleep(self.settle_seconds / 2)
            changed = self.screen_hash() != before
        self.wait_for_paint()
        return changed

    def screen_hash(self):
        png = subprocess.run(["import", "-window", "root", "png:-"], check=True,
                             capture_output=True, timeout=self.wait_seconds).stdout
        return hashlib.sha256(png).hexdigest()

    def wait_for_paint(self):
        """Waits until the screen stops changing, so that a screenshot shows what a player
        sees."""
        deadline = time.monotonic() + self.wait_seconds
        previous = None
        while time.monotonic() < deadline:
            current = self.screen_hash()
            if current == previous:
                return
            previous = current
            time.sleep(self.settle_seconds)

    def screenshot(self, name):
        """Keeps the whole screen as NN-name.png in the screenshot folder, if there is one."""
        if not self.screenshot_dir:
            return
        os.makedirs(self.screenshot_dir, exist_ok=True)
        self.shots += 1
        self.picture("root", os.path.join(self.screenshot_dir, "%02d-%s.png" % (self.shots, name)))

    def picture(self, window, path):
        """Writes the picture of the window with id `window` ("root": the screen) to `path`."""
        subprocess.run(["import", "-window", window, path], check=True, timeout=self.wait_seconds)

    def scroll_to_end(self, title):
        """Clicks into the middle of the window `title` and presses End."""
        window = self.window(title)
        geometry = dict(line.split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", window))
        x = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
        y = int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")
        self.xdotool("key", "End")
        self.wait_for_paint()


def start_until_window(title, command, timeout=30.0, poll=0.01):
    """Starts `command` (its output discarded) and polls every `poll` seconds until a window
    titled exactly `title` is viewable. Returns the process and the seconds since the start,
    or the process and None when it ended first. Raises TimeoutError (the process killed) when
    no window shows within `timeout` seconds."""
    started = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not WindowDriver.search(exact(title)):
        if process.poll() is not None:
            return process, None
        if time.monotonic() - started > timeout:
            process.kill()
            process.wait()
            raise TimeoutError("no window '%s' from %s" % (title, " ".join(command)))
        time.sleep(poll)
    return process, time.monotonic() - started


def main(arguments):
    usage = __doc__.split("\n\n")[1]
    if len(arguments) < 2:
        sys.exit("usage:\n" + usage)
    command, title, rest = arguments[0], arguments[1], arguments[2:]
    driver = WindowDriver(wait_seconds=60)
    if command == "window" and not rest:
        print(driver.window(title))
    elif command == "press" and rest:
        driver.window(title)
        driver.key(*rest, delay=100)
    elif command == "turn" and rest:
        driver.window(title)
        driver.turn(*rest, delay=100)
    elif command == "shoot" and len(rest) == 1:
        driver.picture(driver.window(title), rest[0])
    elif command == "scroll-to-end" and not rest:
        driver.scroll_to_end(title)
    else:
        sys.exit("usage:\n" + usage)


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired, TimeoutError,
            RuntimeError) as error:
        sys.exit("window_driver.py: %s" % error)
