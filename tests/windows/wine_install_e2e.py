#!/usr/bin/env python3
"""KWOBInstaller.exe under Wine, as a player runs it: started from the download folder that
holds the package, driven through the install wizard with xdotool on this test's X display,
and the installed files checked on the prefix's disk.

Usage: wine_install_e2e.py WINE_RUN PROGRAM FIXTURE_DIR SCREENSHOT_DIR
Needs WINEPREFIX (a prefix made by scripts/test-windows) and DISPLAY."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from window_driver import WindowDriver  # noqa: E402

WINE_RUN = PROGRAM = FIXTURE_DIR = SCREENSHOT_DIR = None
WAIT_SECONDS = 60
EXIT_STATUS = 255  # Exit()'s -1 as an 8-bit process status
INSTALL_DIR_TEXT = "C:\\Games\\Die Sims 4"


def reg(*args):
    subprocess.run([WINE_RUN, "reg", *args], check=True, capture_output=True, timeout=WAIT_SECONDS)


class Prefix:
    """The game, its documents and the downloaded package inside the Wine prefix."""

    def __init__(self):
        drive_c = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        user = os.environ.get("USER", "root")
        self.install_dir = os.path.join(drive_c, "Games", "Die Sims 4")
        self.electronic_arts = os.path.join(drive_c, "users", user, "Documents", "Electronic Arts")
        self.docs_dir = os.path.join(self.electronic_arts, "The Sims 4")
        self.package = os.path.join(drive_c, "users", user, "Downloads", "KWOB Installer 0.2")
        self.remove()
        os.makedirs(os.path.join(self.install_dir, "Game", "Bin"))
        open(os.path.join(self.install_dir, "Game", "Bin", "TS4_x64.exe"), "w").close()
        os.makedirs(os.path.join(self.docs_dir, "Mods"))
        self.write(os.path.join(self.docs_dir, "Options.ini"), b"[options]\r\nforcedx9 = 1\r\n")
        self.write(os.path.join(self.docs_dir, "KWOB", "Settings.ini"), b"old settings")
        self.write(os.path.join(self.package, "KWOB", "Settings.ini"), b"new settings")
        self.write(os.path.join(self.package, "KWOB Mod", "kwob.package"), b"mod")
        shutil.copy(os.path.join(FIXTURE_DIR, "x64.dll"), os.path.join(self.package, "d3d11.dll"))
        shutil.copy(PROGRAM, os.path.join(self.package, "KWOBInstaller.exe"))
        reg("add", "HKLM\\SOFTWARE\\Maxis\\The Sims 4", "/v", "Install Dir", "/d",
            INSTALL_DIR_TEXT, "/f")

    @staticmethod
    def write(path, content):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)

    @staticmethod
    def read(path):
        with open(path, "rb") as f:
            return f.read()

    def remove(self):
        # Wine links the user's Downloads and Documents to the Linux home folder: only the
        # folders made here are removed.
        for folder in (os.path.dirname(self.install_dir), self.electronic_arts, self.package):
            shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([WINE_RUN, "reg", "delete", "HKLM\\SOFTWARE\\Maxis", "/f"],
                       capture_output=True, timeout=WAIT_SECONDS)


class Program(WindowDriver):
    """One run of KWOBInstaller.exe, started in its own folder (the package folder of a
    download), driven through its windows."""

    def __init__(self, folder, *arguments):
        super().__init__(wait_seconds=WAIT_SECONDS, screenshot_dir=SCREENSHOT_DIR,
                         settle_seconds=0.3)
        self.process = subprocess.Popen(
            [WINE_RUN, os.path.join(folder, "KWOBInstaller.exe"), *arguments],
            cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def next_page_shot(self, shot):
        """Presses Next (the default button), waits for the new page and keeps a screenshot."""
        self.next_page()
        self.screenshot(shot)

    def finish(self):
        _, err = self.process.communicate(timeout=WAIT_SECONDS)
        return self.process.returncode, err.decode(errors="replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def escaped(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


class WineInstallation(unittest.TestCase):
    def test_player_installs_the_mod(self):
        prefix = Prefix()
        self.addCleanup(prefix.remove)
        program = Program(prefix.package, "--mode", "install")
        self.addCleanup(program.kill)

        program.window("KWOB Install Wizard")
        program.screenshot("welcome")
        program.next_page_shot("disclaimer")
        self.key_to_directories(program)
        program.answer("KWOB Install Wizard", "directories", "Return")
        program.answer_and_wait("Continue Installation?", "continue", "Return")
        program.window("KWOB Install Wizard")
        program.screenshot("log")
        program.key("Return")
        status, err = program.finish()
        self.assertEqual(status, EXIT_STATUS, err)

        game_bin = os.path.join(prefix.install_dir, "Game", "Bin")
        kwob = os.path.join(prefix.docs_dir, "KWOB")
        self.assertEqual(prefix.read(os.path.join(game_bin, "d3d11.dll")),
                         prefix.read(os.path.join(FIXTURE_DIR, "x64.dll")))
        self.assertEqual(prefix.read(os.path.join(prefix.docs_dir, "Mods", "KWOB Mod",
                                                  "kwob.package")), b"mod")
        self.assertEqual(prefix.read(os.path.join(kwob, "Settings.ini")), b"new settings")
        self.assertEqual(prefix.read(os.path.join(kwob, "Settings.ini.backup")), b"old settings")
        self.assertEqual(prefix.read(os.path.join(kwob, "Tillwick.ini")),
                         b'[general]\r\ninstallDirectory = "' +
                         escaped(INSTALL_DIR_TEXT).encode() + b'"')
        self.assertEqual(prefix.read(os.path.join(prefix.docs_dir, "Options.ini")),
                         b"[options]\r\nforcedx9 = 0\r\n")
        self.assertTrue(os.path.exists(os.path.join(prefix.docs_dir, "Options.ini.backup")))

    @staticmethod
    def key_to_directories(program):
        """Next from the disclaimer. The directories page probes Direct3D 11 before it fills in
        the fields; Wine on a virtual display may have none, and then the wizard asks whether
        to go on."""
        program.key("Return")
        program.wait_for_paint()
        if program.shown("D3D11 Unsupported"):
            program.answer_and_wait("D3D11 Unsupported", "d3d11-unsupported", "Return")


if __name__ == "__main__":
    WINE_RUN, PROGRAM, FIXTURE_DIR, SCREENSHOT_DIR = (os.path.abspath(a) for a in sys.argv[1:5])
    unittest.main(argv=[sys.argv[0], *sys.argv[5:]])
