#!/usr/bin/env python3
"""The real KWOBInstaller program, started as a player starts it and driven through its
windows with xdotool on the X display of this test (run it under xvfb-run).

Usage: program_test.py PROGRAM FIXTURE_DIR MAKE_PREFIX [unittest arguments]
Set KWOB_SCREENSHOT_DIR to keep a screenshot of every page and dialog the walks pass."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import WindowDriver  # noqa: E402

PROGRAM = None
FIXTURE_DIR = None
MAKE_PREFIX = None  # kwob_make_prefix: a Wine prefix with the game, as a player's
WAIT_SECONDS = 30

# The status of Exit() and of a failed start-up (-1), as an 8-bit process status.
EXIT_STATUS = 255


def snapshot(root):
    """Relative path -> file bytes (or 'dir') of everything under root."""
    tree = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs:
            tree[os.path.relpath(os.path.join(folder, name), root)] = "dir"
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                tree[os.path.relpath(path, root)] = f.read()
    return tree


class Machine:
    """A game installation, a home folder with or without the game's documents, and the
    installer's package, in one temporary folder."""

    def __init__(self, with_documents):
        self.root = tempfile.mkdtemp(prefix="kwob-program-")
        self.install_dir = os.path.join(self.root, "Games", "The Sims 4")
        os.makedirs(os.path.join(self.install_dir, "Game", "Bin"))
        open(os.path.join(self.install_dir, "Game", "Bin", "TS4_x64.exe"), "w").close()
        self.home = os.path.join(self.root, "home")
        self.docs_dir = os.path.join(self.home, "Documents", "Electronic Arts", "The Sims 4")
        os.makedirs(self.home)
        if with_documents:
            os.makedirs(os.path.join(self.docs_dir, "Mods"))
            with open(os.path.join(self.docs_dir, "Options.ini"), "w") as f:
                f.write("[options]\nforcedx9 = 1\n")
        self.package = os.path.join(self.root, "package")
        os.makedirs(os.path.join(self.package, "KWOB"))
        os.makedirs(os.path.join(self.package, "KWOB Mod"))
        shutil.copy(os.path.join(FIXTURE_DIR, "x64.dll"), os.path.join(self.package, "d3d11.dll"))
        with open(os.path.join(self.package, "KWOB Mod", "kwob.package"), "w") as f:
            f.write("mod")

    def game_state(self):
        # The toolkit's folder chooser keeps its own files under the home folder: only the
        # game's folders count.
        return (snapshot(os.path.join(self.root, "Games")),
                snapshot(os.path.join(self.home, "Documents")))

    def add_bottles(self, names):
        """Bottles' prefixes under the home folder, each holding the game; returns the game's
        installation and documents folders of each."""
        folders = []
        for name in names:
            bottle = os.path.join(self.home, ".local", "share", "bottles", "bottles", name)
            made = subprocess.run([MAKE_PREFIX, bottle, "player"], check=True,
                                  capture_output=True, text=True)
            folders.append(tuple(made.stdout.splitlines()))
        return folders

    def install_mod(self, install_dir, docs_dir):
        """The mod's three parts from the package, where an installation puts them."""
        shutil.copy(os.path.join(self.package, "d3d11.dll"),
                    os.path.join(install_dir, "Game", "Bin", "d3d11.dll"))
        shutil.copytree(os.path.join(self.package, "KWOB Mod"),
                        os.path.join(docs_dir, "Mods", "KWOB Mod"))
        shutil.copytree(os.path.join(self.package, "KWOB"), os.path.join(docs_dir, "KWOB"))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Run(WindowDriver):
    """One run of the program on a machine, driven through its windows."""

    def __init__(self, test, machine, *arguments, environment=None, cwd=None):
        super().__init__(wait_seconds=WAIT_SECONDS,
                         screenshot_dir=os.environ.get("KWOB_SCREENSHOT_DIR"))
        env = dict(os.environ, HOME=machine.home, XDG_CONFIG_HOME=os.path.join(machine.home, ".config"),
                   LANG="C", LC_ALL="C")
        env.pop("WINEPREFIX", None)
        for name, value in (environment or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.test = test
        self.process = subprocess.Popen([PROGRAM, *arguments], cwd=cwd or machine.package, env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def finish(self):
        """Waits for the program to end; returns its status and its standard error."""
        _, err = self.process.communicate(timeout=WAIT_SECONDS)
        return self.process.returncode, err.decode()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class ProgramTest(unittest.TestCase):
    def setUp(self):
        self.machine = Machine(with_documents=True)
        self.addCleanup(self.machine.remove)

    def start(self, *arguments, machine=None, environment=None, cwd=None):
        run = Run(self, machine or self.machine, *arguments, environment=environment, cwd=cwd)
        self.addCleanup(run.kill)
        return run

    def assert_ends_leaving(self, run, machine, before):
        """Presses Finish and checks the exit status and that the game's folders are as before."""
        run.key("Return")
        status, _ = run.finish()
        self.assertEqual(status, EXIT_STATUS)
        self.assertEqual(machine.game_state(), before)

    def test_help_and_syntax_errors_print_the_usage_and_end_with_255(self):
        # The usage needs no display: a player in an SSH session or on the Deck's game mode
        # gets it as on a desktop.
        cases = [
            (["--help"], None),
            (["-h"], None),
            (["--bogus"], "Unknown long option 'bogus'"),
            (["--mode"], "Option 'mode' requires a value."),
        ]
        displays = [("on the display", {}),
                    ("without a display", {"DISPLAY": None, "WAYLAND_DISPLAY": None})]
        for arguments, error in cases:
            for where, environment in displays:
                with self.subTest(arguments=arguments, where=where):
                    status, err = self.start(*arguments, environment=environment).finish()
                    self.assertEqual(status, EXIT_STATUS)
                    self.assertIn("Usage: KWOBInstaller [-h] [--verbose] [-m <str>] [-s] "
                                  "[--install-dir <str>] [--docs-dir <str>] [--prefix <str>] "
                                  "[-u] [--no-options-edit] [--log <str>]", err)
                    self.assertIn("-m, --mode=<str>   \tChoose the mode the installer runs in.",
                                  err)
                    self.assertIn("-s, --simulate     \tDo a simulated run of the "
                                  "(un)installation.", err)
                    self.assertIn("-u, --unattended   \tNo wizard, no dialogs", err)
                    self.assertNotIn("GTK", err)
                    if error:
                        self.assertIn(error, err)
                        self.assertLess(err.index(error), err.index("Usage: "))

    def test_without_a_display_a_wizard_run_says_why_it_cannot_start(self):
        # The display given on the command line is the path of a socket that does not exist:
        # a number such as :1 may be served by another X server of the machine.
        no_display = os.path.join(self.machine.root, "no-display", "X0")
        for arguments in ([], ["--mode", "install"], ["-s", "--display=" + no_display]):
            with self.subTest(arguments=arguments):
                status, err = self.start(*arguments, environment={
                    "DISPLAY": None, "WAYLAND_DISPLAY": None}).finish()
                self.assertEqual(status, EXIT_STATUS)
                self.assertIn("Error: Unable to initialize GTK+, is DISPLAY set properly?", err)
                self.assertNotIn("Usage: ", err)

    def test_gtk_opengl_setup_is_off_unless_the_user_chose(self):
        # The program sets GDK_GL in its own environment, which /proc/PID/environ does not
        # show (it holds the environment the process was started with). What GTK did with
        # the setting shows in the libraries the running program has mapped: its OpenGL
        # set-up loads libGL and Mesa. A value the user set is the user's, the empty one too.
        cases = [(None, False), ("disable", False), ("", True)]
        for given, opengl in cases:
            with self.subTest(given=given):
                run = self.start("--mode", "install", environment={"GDK_GL": given})
                run.window("KWOB Install Wizard")
                pid = run.process.pid
                with open("/proc/%d/environ" % pid, "rb") as f:
                    entries = f.read().split(b"\0")
                started_with = [e[len(b"GDK_GL="):].decode() for e in entries
                                if e.startswith(b"GDK_GL=")]
                self.assertEqual(started_with, [] if given is None else [given])
                with open("/proc/%d/maps" % pid) as f:
                    mapped = f.read()
                self.assertEqual("/libGL.so" in mapped, opengl)
                run.key("Escape")
                status, _ = run.finish()
                self.assertEqual(status, EXIT_STATUS)

    def test_cancelling_the_mode_dialog_ends_with_255_and_no_wizard(self):
        for arguments in ([], ["--mode", "Install"], ["-s"]):
            with self.subTest(arguments=arguments):
                run = self.start(*arguments)
                run.window("What's Up?")
                run.screenshot("mode-dialog")
                run.key("Escape")
                status, _ = run.finish()
                self.assertEqual(status, EXIT_STATUS)
                self.assertEqual(run.search("Wizard", only_visible=False), [])

    def test_without_the_package_an_install_asks_for_it_and_an_uninstall_does_not(self):
        # Neither the working folder nor the program's build folder holds the mod's files.
        empty = os.path.join(self.machine.root, "empty")
        os.makedirs(empty)
        run = self.start("--mode", "install", cwd=empty)
        run.answer("Where are the KWOB mod's files (d3d11.dll, KWOB and KWOB Mod)?",
                   "package-chooser", "Escape")
        status, _ = run.finish()
        self.assertEqual(status, EXIT_STATUS)
        self.assertEqual(run.search("Wizard", only_visible=False), [])
        run = self.start("--mode", "uninstall", cwd=empty)
        run.window("Uninstall Wizard")
        self.assertEqual(run.search("^Where are", only_visible=False), [])

    def icon_sizes(self, window):
        """The sizes of the icons that `window` gives the window manager (_NET_WM_ICON)."""
        shown = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ICON"],
                               capture_output=True, text=True, check=True).stdout
        return re.findall(r"Icon \((\d+) x \1\)", shown)

    def test_every_window_of_its_own_shows_the_programs_icon(self):
        machine = Machine(with_documents=False)
        self.addCleanup(machine.remove)
        machine.add_bottles(["EA App", "Sims"])
        bottle = os.path.join(machine.home, ".local", "share", "bottles", "bottles", "Sims")
        # Neither the working folder nor the program's build folder holds the mod's files.
        empty = os.path.join(machine.root, "empty")
        os.makedirs(empty)
        # The mode dialog and the folder chooser are the toolkit's own dialogs, shown before
        # any wizard, the mode dialog with no parent.
        cases = [
            ("KWOB Install Wizard", ["--mode", "install", "--prefix", bottle], None),
            ("Uninstall Wizard", ["--mode", "uninstall", "--prefix", bottle], None),
            ("Which Wine Prefix?", ["--mode", "install"], None),
            ("What's Up?", [], None),
            ("Where are the KWOB mod's files (d3d11.dll, KWOB and KWOB Mod)?",
             ["--mode", "install", "--prefix", bottle], empty),
        ]
        for title, arguments, cwd in cases:
            with self.subTest(title):
                run = self.start(*arguments, machine=machine, cwd=cwd)
                window = run.window(title)
                self.assertEqual(self.icon_sizes(window), ["16", "24", "32", "48", "64", "128"])
                run.kill()

    def test_simulated_installation_walks_every_page_and_changes_nothing(self):
        before = self.machine.game_state()
        run = self.start("--mode", "install", "--simulate")
        run.window("KWOB Install Wizard")
        run.screenshot("install-welcome")
        run.next_page()
        run.screenshot("install-disclaimer")
        run.key("Return")
        run.answer_and_wait("Can't Find Install Directory", "install-no-install-dir", "Return")
        run.answer("KWOB Install Wizard", "install-directories", "Return")
        run.answer_and_wait("Form Incomplete", "install-form-incomplete", "Return")
        run.window("KWOB Install Wizard")
        run.type(self.machine.install_dir)
        run.wait_for_paint()
        run.screenshot("install-directories-filled")
        run.key("Return")
        run.answer_and_wait("Continue Installation?", "install-continue", "Return")
        run.answer("KWOB Install Wizard", "install-log", "Return")
        status, _ = run.finish()
        self.assertEqual(status, EXIT_STATUS)
        self.assertEqual(self.machine.game_state(), before)

    def test_gtk_warns_of_nothing_through_the_wizard_with_two_prefixes(self):
        # The game in two Wine prefixes: the wizard asks which, then finds both folders in it.
        machine = Machine(with_documents=False)
        self.addCleanup(machine.remove)
        machine.add_bottles(["EA App", "Sims"])
        run = self.start("--mode", "install", "--simulate", machine=machine)
        run.answer_and_wait("Which Wine Prefix?", "prefix-question", "Return")
        run.answer("KWOB Install Wizard", "prefix-welcome", "Return")
        run.answer("KWOB Install Wizard", "prefix-disclaimer", "Return")
        run.wait_for_paint()
        if run.shown("D3D11 Unsupported"):
            run.answer_and_wait("D3D11 Unsupported", "prefix-d3d11", "Return")
        run.answer("KWOB Install Wizard", "prefix-directories", "Return")
        run.answer_and_wait("Continue Installation?", "prefix-continue", "Return")
        run.answer("KWOB Install Wizard", "prefix-log", "Return")
        status, err = run.finish()
        self.assertEqual(status, EXIT_STATUS, err)
        toolkit_lines = [line for line in err.splitlines()
                         if "Gtk-" in line or "GLib-" in line]
        self.assertEqual(toolkit_lines, [], err)

    def test_the_prefix_question_shows_every_row_up_to_eight(self):
        # Each prefix more makes the question one row taller, up to eight rows; a ninth and
        # tenth scroll. The list's rows are all of one height.
        machine = Machine(with_documents=False)
        self.addCleanup(machine.remove)
        heights = {}
        machine.add_bottles(["Bottle 01"])
        for count in range(2, 11):
            machine.add_bottles(["Bottle %02d" % count])
            if count not in (2, 3, 4, 8, 9, 10):
                continue
            run = self.start("--mode", "install", machine=machine)
            window = run.window("Which Wine Prefix?")
            run.screenshot("prefix-question-%d" % count)
            heights[count] = int(dict(line.split("=") for line in run.xdotool(
                "getwindowgeometry", "--shell", window))["HEIGHT"])
            run.key("Escape")
            status, err = run.finish()
            self.assertEqual(status, EXIT_STATUS)
            self.assertNotIn("Gtk-", err)
        row = heights[3] - heights[2]
        self.assertGreater(row, 0, heights)
        self.assertEqual(heights[4] - heights[3], row, heights)
        self.assertEqual(heights[8] - heights[4], 4 * row, heights)
        self.assertEqual(heights[9], heights[8], heights)
        self.assertEqual(heights[10], heights[8], heights)

    def test_the_uninstallation_asks_where_to_remove_kwob_from_where_it_is(self):
        # The game in two prefixes, the mod in the second: the question names it there and
        # preselects it, and the uninstallation removes it from there.
        machine = Machine(with_documents=False)
        self.addCleanup(machine.remove)
        (first_install, first_docs), (install_dir, docs_dir) = machine.add_bottles(
            ["EA App", "Sims"])
        machine.install_mod(install_dir, docs_dir)
        first_before = (snapshot(first_install), snapshot(first_docs))
        run = self.start("--mode", "uninstall", machine=machine)
        run.answer_and_wait("Which Wine Prefix?", "uninstall-prefix-question", "Return")
        run.answer("Uninstall Wizard", "uninstall-prefix-welcome", "Return")
        run.answer("Uninstall Wizard", "uninstall-prefix-directories", "Return")
        run.answer_and_wait("Ready to Uninstall?", "uninstall-prefix-ready", "Return")
        run.answer("Uninstall Wizard", "uninstall-prefix-log", "Return")
        status, err = run.finish()
        self.assertEqual(status, EXIT_STATUS, err)
        for part in (os.path.join(install_dir, "Game", "Bin", "d3d11.dll"),
                     os.path.join(docs_dir, "Mods", "KWOB Mod"), os.path.join(docs_dir, "KWOB")):
            self.assertFalse(os.path.exists(part), part)
        self.assertEqual((snapshot(first_install), snapshot(first_docs)), first_before)

    def test_uninstallation_of_nothing_reports_its_failure_and_finishes(self):
        machine = Machine(with_documents=False)
        self.addCleanup(machine.remove)
        before = machine.game_state()
        run = self.start("--mode", "uninstall", machine=machine)
        run.answer("Uninstall Wizard", "uninstall-welcome", "Return")
        run.answer_and_wait("Can't Find Install Directory", "uninstall-no-install-dir", "Return")
        run.answer_and_wait("No Docs Dir?", "uninstall-no-docs-dir", "Return")
        run.answer("Uninstall Wizard", "uninstall-directories", "Tab", "space")
        run.answer_and_wait("Choose Sims 4 installation directory.", "uninstall-chooser", "Escape")
        run.window("Uninstall Wizard")
        run.key("shift+Tab")
        run.type(machine.install_dir)
        run.key("Tab", "Tab")
        run.type(machine.docs_dir)
        run.wait_for_paint()
        run.screenshot("uninstall-directories-filled")
        run.key("Return")
        run.answer_and_wait("Ready to Uninstall?", "uninstall-ready", "Return")
        run.answer_and_wait("Uninstallation Failed", "uninstall-failed", "Return")
        run.answer("Uninstall Wizard", "uninstall-log", "Return")
        status, _ = run.finish()
        self.assertEqual(status, EXIT_STATUS)
        self.assertEqual(machine.game_state(), before)


if __name__ == "__main__":
    PROGRAM, FIXTURE_DIR, MAKE_PREFIX = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
