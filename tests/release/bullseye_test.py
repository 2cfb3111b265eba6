#!/usr/bin/env python3
"""The portable Linux download on the oldest system it promises: Debian 11, glibc 2.31 and
GTK 3.24, with only what a desktop has (GTK 3 and its dependencies and a font; no development
files, no wxWidgets). The tarball is unpacked there and its program runs there: its usage,
an unattended installation into a fixture Wine prefix from another working folder, and the
wizard's first window on a display of the test's own. Also its symbols: none asks for a glibc
newer than 2.31 or for libstdc++, and the release's check of that refuses programs that do.

The system is the runtime root of scripts/debian11 (made once, cached); entering it needs root
rights, so without them those cases skip and say why. Run through scripts/test-release."""

import filecmp
import os
import re
import shutil
import signal
import subprocess
import sys
import tarfile
import tempfile
import unittest

import release_support as release

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import portable_test  # noqa: E402  (the fixture prefix and package listing)
from window_driver import WindowDriver, exact  # noqa: E402

DEBIAN11 = os.path.join(release.ROOT, "scripts", "debian11")
CHECK_SYMBOLS = os.path.join(release.ROOT, "scripts", "check-portable-symbols")
GLIBC_BASELINE = (2, 31)
WIZARD_TITLE = "KWOB Install Wizard"


def glibc_version(text):
    return tuple(int(part) for part in text.split("."))


def symbol_versions(program):
    """(name, version) of each versioned dynamic symbol of `program`, from objdump -T."""
    listed = release.run("objdump", "-T", program, stderr=subprocess.DEVNULL).stdout
    found = set()
    for line in listed.splitlines():
        match = re.search(r"\s\(?([A-Z]+_[0-9][0-9.]*)\)?\s+(\S+)$", line)
        if match:
            found.add((match.group(2), match.group(1)))
    return found


class Display:
    """An Xvfb display of its own, so that the root needs no X server and no other test's
    display matters."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.name = ":" + self.process.stdout.readline().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


class Debian11Release(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tarball = release.dist(release.tarball_name())
        cls.work = tempfile.mkdtemp(prefix="debian11-", dir=release.work())
        cls.unpacked = os.path.join(cls.work, "Downloads")
        with tarfile.open(cls.tarball) as archive:
            cls.top = os.path.join(cls.unpacked, archive.getnames()[0])
        cls.program = os.path.join(cls.top, "kwob-installer")
        # The program as this machine sees it, for its symbols.
        host_copy = os.path.join(cls.work, "host")
        with tarfile.open(cls.tarball) as archive:
            member = archive.getmember(os.path.relpath(cls.program, cls.unpacked))
            archive.extract(member, host_copy)
        cls.host_program = os.path.join(host_copy, member.name)
        if os.geteuid() != 0:
            cls.no_root = "a Debian 11 root needs root rights (debootstrap, chroot)"
            return
        cls.no_root = None
        release.run(DEBIAN11, "root", "runtime", stderr=None)
        os.makedirs(cls.unpacked)
        # Unpacked by the Debian 11 system's own tar, as a player there does.
        cls.in_root(["tar", "-xzf", cls.tarball, "-C", cls.unpacked])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    @classmethod
    def in_root(cls, command, cwd="/", environment=(), check=True, **options):
        """Runs `command` in the Debian 11 root from the folder `cwd`, with the test's folder,
        the release's folder and the X sockets at their own paths, and only the NAME=VALUE
        words of `environment` besides the root's clean environment."""
        binds = []
        for folder in (release.work(), "/tmp/.X11-unix"):
            if os.path.isdir(folder):
                binds += ["--bind", folder]
        return release.run(DEBIAN11, "run", "runtime", *binds, "--", "env", *environment,
                           "sh", "-c", 'cd "$0" && exec "$@"', cwd, *command, check=check,
                           **options)

    def need_root(self):
        if self.no_root:
            self.skipTest(self.no_root)

    def fresh_folder(self, name):
        return tempfile.mkdtemp(prefix=name + "-", dir=self.work)

    # --- The system -------------------------------------------------------------------------

    def test_root_is_debian_11_with_runtime_libraries_only(self):
        self.need_root()
        listed = self.in_root(["dpkg-query", "-W", "-f", "${Package} ${Version}\\n"]).stdout
        versions = dict(line.split(" ", 1) for line in listed.splitlines() if " " in line)
        self.assertRegex(versions.get("libc6", ""), r"^2\.31-")
        self.assertRegex(versions.get("libgtk-3-0", ""), r"^3\.24\.")
        self.assertIn("fonts-dejavu-core", versions)
        for name in versions:
            with self.subTest(package=name):
                self.assertFalse(name.endswith("-dev") or name.startswith("libwx")
                                 or name in ("gcc", "g++", "cpp", "libstdc++-10-dev"), name)

    # --- The program's symbols --------------------------------------------------------------

    def test_program_asks_for_no_glibc_above_2_31_and_no_libstdcxx(self):
        versions = symbol_versions(self.host_program)
        self.assertTrue(versions, "objdump found no versioned symbols")
        too_new = sorted("%s@%s" % symbol for symbol in versions
                         if symbol[1].startswith("GLIBC_")
                         and glibc_version(symbol[1][6:]) > GLIBC_BASELINE)
        cxx = sorted("%s@%s" % symbol for symbol in versions
                     if symbol[1].startswith(("GLIBCXX_", "CXXABI_")))
        self.assertEqual((too_new, cxx), ([], []))

    def test_release_check_refuses_programs_that_need_newer_glibc_or_libstdcxx(self):
        # Programs built on this machine, whose glibc is newer than 2.31, and the release's.
        cases = [
            ("c", "#include <stdlib.h>\nint main(void) { return (int)(arc4random() & 1); }\n",
             "gcc", "arc4random@GLIBC_2.36"),
            ("c++", "#include <string>\nint main(int c, char **v) { return std::string(v[0])"
                    ".size() > 1000; }\n", "g++", "@GLIBCXX_3.4"),
            (None, None, None, None),
        ]
        for language, source, compiler, offending in cases:
            with self.subTest(language=language or "the release's program"), \
                    tempfile.TemporaryDirectory() as folder:
                program = self.host_program
                if source:
                    program = os.path.join(folder, "program")
                    release.run(compiler, "-x", language, "-o", program, "-", input=source)
                checked = release.run(CHECK_SYMBOLS, program, check=False)
                if offending:
                    self.assertEqual(checked.returncode, 1, checked.stdout)
                    self.assertIn(offending, checked.stdout)
                else:
                    self.assertEqual((checked.returncode, checked.stdout), (0, ""))

    # --- The program on Debian 11 -----------------------------------------------------------

    def test_help_from_another_folder(self):
        self.need_root()
        display = Display()
        try:
            shown = self.in_root([self.program, "--help"], cwd=self.fresh_folder("elsewhere"),
                                 environment=["DISPLAY=" + display.name], check=False)
        finally:
            display.close()
        self.assertEqual(shown.returncode, 255, shown.stdout)
        self.assertIn("Usage: kwob-installer", shown.stdout)
        self.assertIn("--package=<str>", shown.stdout)
        self.assertNotIn("not found", shown.stdout)

    def test_unattended_install_of_the_package_beside_the_program(self):
        self.need_root()
        home = self.fresh_folder("home")
        prefix, game, documents = portable_test.make_prefix(home, "player")
        installed = self.in_root(
            [self.program, "--unattended", "--mode", "install"],
            cwd=self.fresh_folder("elsewhere"),
            environment=["HOME=" + home, "USER=player", "LANG=C.UTF-8", "WINEPREFIX=" + prefix],
            check=False)
        self.assertEqual(installed.returncode, 0, installed.stdout)
        self.assertIn("Installation complete. Looks like everything worked ok.", installed.stdout)
        self.assertTrue(filecmp.cmp(release.package("d3d11.dll"),
                                    os.path.join(game, "Game", "Bin", "d3d11.dll"),
                                    shallow=False))
        for name in portable_test.package_files(release.package()):
            if name.startswith("KWOB Mod/"):
                self.assertTrue(os.path.isfile(os.path.join(documents, "Mods", name)), name)
            elif name.startswith("KWOB/"):
                self.assertTrue(os.path.isfile(os.path.join(documents, name)), name)

    def test_wizard_first_window(self):
        self.need_root()
        home = self.fresh_folder("home")
        prefix, _, _ = portable_test.make_prefix(home, "player")
        display = Display()
        environment = ["DISPLAY=" + display.name, "HOME=" + home, "USER=player",
                       "LANG=C.UTF-8", "WINEPREFIX=" + prefix]
        binds = ["--bind", release.work(), "--bind", "/tmp/.X11-unix"]
        # The package lies beside the program, so the wizard starts without asking for it.
        program = subprocess.Popen(
            [DEBIAN11, "run", "runtime", *binds, "--", "env", *environment, "sh", "-c",
             'cd "$0" && exec "$@"', self.fresh_folder("elsewhere"), self.program,
             "--mode", "install"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
            start_new_session=True)
        screenshot = os.path.join(self.work, "debian11-wizard.png")
        previous_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = display.name
        try:
            driver = WindowDriver(wait_seconds=120)
            window = driver.window(WIZARD_TITLE)
            driver.picture("root", screenshot)
            geometry = dict(line.split("=", 1) for line in
                            driver.xdotool("getwindowgeometry", "--shell", window))
            searched = WindowDriver.search(exact(WIZARD_TITLE))
        finally:
            os.killpg(program.pid, signal.SIGTERM)
            output = program.communicate(timeout=60)[0]
            if previous_display is None:
                os.environ.pop("DISPLAY")
            else:
                os.environ["DISPLAY"] = previous_display
            display.close()
        self.assertEqual(searched, [window])
        self.assertGreater(int(geometry["WIDTH"]), 300, output)
        self.assertGreater(int(geometry["HEIGHT"]), 200, output)
        colours = int(release.run("identify", "-format", "%k", screenshot).stdout)
        self.assertGreater(colours, 16, "the screen is blank: %d colours" % colours)
        self.assertNotIn("Gtk-WARNING", output)
        keep = os.environ.get("KWOB_SCREENSHOT_DIR")
        if keep:
            shutil.copy(screenshot, keep)


if __name__ == "__main__":
    unittest.main()
