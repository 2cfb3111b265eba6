#!/usr/bin/env python3
"""KWOBInstaller.exe opened from inside its zip, as Explorer, 7-Zip and WinRAR start it: the
program alone in a folder that the archive tool made in the user's temporary folder. The
wizard says to extract the zip before it asks for the folder of the mod's files; an
unattended run says the same on standard error and ends with status 2.

Usage: wine_opened_zip.py WINE_RUN PROGRAM SCREENSHOT_DIR [unittest arguments]
Needs WINEPREFIX (a prefix made by scripts/test-windows) and DISPLAY."""

import os
import shutil
import subprocess
import sys
import unittest

import wine_install_e2e as e2e

EXTRACT_CAPTION = "Extract the Zip First"
EXTRACT_ADVICE = ("KWOBInstaller.exe was started from inside its zip, where the mod's files are "
                  "not beside it: extract the whole zip (right-click it, "
                  "\u201cExtract All\u2026\u201d), then start KWOBInstaller.exe from the "
                  "extracted folder.")
# Windows' folder chooser shows no message: the prompt is its title.
CHOOSER = "Where are the KWOB mod's files (d3d11.dll, KWOB and KWOB Mod)?"
ZIP = "KWOB-Installer-0.2-win64"


def temporary_folders():
    """The prefix's %TEMP%, as Wine's cmd expands it: its Linux path (winepath's output is
    UTF-8, cmd's own is the ANSI code page), and its Windows path through the prefix's drive
    that holds it."""
    done = subprocess.run([e2e.WINE_RUN, "cmd", "/c", "winepath", "-u", "%TEMP%"],
                          capture_output=True, timeout=e2e.WAIT_SECONDS, check=True)
    linux = done.stdout.decode("utf-8").strip()
    drives = os.path.join(os.environ["WINEPREFIX"], "dosdevices")
    drive, rest = os.path.relpath(linux, drives).split(os.sep, 1)
    return drive.upper() + "\\" + rest.replace(os.sep, "\\"), linux


class OpenedFromZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.windows_temp, cls.linux_temp = temporary_folders()

    def place_program(self, *folders):
        """KWOBInstaller.exe alone in `folders` below the prefix's temporary folder; returns
        the folder's Linux and Windows paths."""
        top = os.path.join(self.linux_temp, folders[0])
        self.addCleanup(shutil.rmtree, top, True)
        folder = os.path.join(top, *folders[1:])
        os.makedirs(folder)
        shutil.copy(e2e.PROGRAM, os.path.join(folder, "KWOBInstaller.exe"))
        return folder, "\\".join((self.windows_temp,) + folders)

    def run_unattended(self, folder):
        done = subprocess.run([e2e.WINE_RUN, os.path.join(folder, "KWOBInstaller.exe"),
                               "--unattended", "--mode", "install"], cwd=folder,
                              capture_output=True, timeout=e2e.WAIT_SECONDS)
        return done.returncode, done.stderr.decode("utf-8").splitlines()

    def test_unattended_says_to_extract_the_zip_and_ends_with_two(self):
        cases = [
            ("Explorer", ("Temp1_%s.zip" % ZIP, ZIP), True),
            ("Explorer, another number", ("Temp12_%s.zip" % ZIP, ZIP), True),
            ("7-Zip", ("7zO8A3B1C2D",), True),
            ("WinRAR", ("Rar$EXa1234.5678", ZIP), True),
            ("a folder of its own in the temporary folder", (ZIP,), False),
            ("nested below another folder", ("downloads", "Temp1_%s.zip" % ZIP), False),
        ]
        for name, folders, inside in cases:
            with self.subTest(name):
                folder, windows_folder = self.place_program(*folders)
                status, err = self.run_unattended(folder)
                self.assertEqual(status, 2, err)
                self.assertEqual(err[0], "The KWOB mod's files (d3d11.dll, KWOB and KWOB Mod) "
                                 "were not found: \"%s\" lacks d3d11.dll, KWOB and KWOB Mod. "
                                 "Give their folder with --package DIR." % windows_folder)
                self.assertEqual(err[1:], [EXTRACT_ADVICE] if inside else [])

    def test_the_wizard_says_to_extract_the_zip_before_it_asks_for_the_folder(self):
        folder, _ = self.place_program("Temp1_%s.zip" % ZIP, ZIP)
        program = e2e.Program(folder, "--mode", "install")
        self.addCleanup(program.kill)
        program.answer(EXTRACT_CAPTION, "extract-the-zip", "Return")
        # The folder chooser stays, for a player who has the mod's files elsewhere.
        program.answer(CHOOSER, "package-chooser-after-zip", "Escape")
        status, err = program.finish()
        self.assertEqual(status, e2e.EXIT_STATUS, err)
        self.assertEqual(program.search("KWOB Install Wizard", only_visible=False), [])

    def test_the_chooser_takes_the_folder_that_the_player_names(self):
        # The mod's files in a folder of the prefix's drive C:, its name typed into the
        # chooser's name field.
        package = os.path.join(os.environ["WINEPREFIX"], "drive_c", "KWOB Files")
        self.addCleanup(shutil.rmtree, package, True)
        os.makedirs(os.path.join(package, "KWOB"))
        os.makedirs(os.path.join(package, "KWOB Mod"))
        # Only looked for here: the wizard loads it on a later page.
        e2e.Prefix.write(os.path.join(package, "d3d11.dll"), b"dll")
        folder, _ = self.place_program("Temp1_%s.zip" % ZIP, ZIP)
        program = e2e.Program(folder, "--mode", "install", "--simulate")
        self.addCleanup(program.kill)
        program.answer(EXTRACT_CAPTION, "extract-the-zip-then-choose", "Return")
        program.window(CHOOSER)
        program.type("C:\\KWOB Files")
        program.answer(CHOOSER, "package-chosen", "Return")
        program.window("KWOB Install Wizard")
        program.screenshot("wizard-after-chooser")


if __name__ == "__main__":
    e2e.WINE_RUN, e2e.PROGRAM, e2e.SCREENSHOT_DIR = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
