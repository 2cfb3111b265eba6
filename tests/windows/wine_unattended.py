#!/usr/bin/env python3
"""KWOBInstaller.exe under Wine, run unattended from a launcher script: install, uninstall,
and an uninstall of nothing, with their output, exit status, log file and the disk.

Usage: wine_unattended.py WINE_RUN PROGRAM FIXTURE_DIR [unittest arguments]
Needs WINEPREFIX (a prefix made by scripts/test-windows)."""

import os
import subprocess
import sys
import unittest

import wine_install_e2e as e2e

WAIT_SECONDS = 120
UNINSTALL_FAILURE = "Uninstaller failed!: Unable to remove file: file doesn't exist"


def run(prefix, *arguments):
    """Runs the program in the package folder; returns status, stdout lines, stderr lines."""
    done = subprocess.run([e2e.WINE_RUN, os.path.join(prefix.package, "KWOBInstaller.exe"),
                           *arguments], cwd=prefix.package, capture_output=True,
                          timeout=WAIT_SECONDS)
    return (done.returncode, done.stdout.decode("utf-8").splitlines(),
            done.stderr.decode("utf-8").splitlines())


class WineUnattended(unittest.TestCase):
    def setUp(self):
        self.prefix = e2e.Prefix()
        self.addCleanup(self.prefix.remove)

    def installed(self):
        paths = [os.path.join(self.prefix.install_dir, "Game", "Bin", "d3d11.dll"),
                 os.path.join(self.prefix.docs_dir, "Mods", "KWOB Mod", "kwob.package"),
                 os.path.join(self.prefix.docs_dir, "KWOB", "Tillwick.ini")]
        return [os.path.exists(path) for path in paths]

    def assert_only_warnings(self, err):
        # Wine on a virtual display may have no Direct3D 11: that is a warning, not a stop.
        for line in err:
            self.assertTrue(line.startswith("warning: "), err)

    def test_install_then_uninstall_then_uninstall_again(self):
        status, out, err = run(self.prefix, "--unattended", "--mode", "install",
                               "--log", "kwob-log.html")
        self.assertEqual(status, 0, (out, err))
        self.assert_only_warnings(err)
        self.assertEqual(out[0], "Sims 4 Install Dir: " + e2e.INSTALL_DIR_TEXT)
        # The user's folder name (Jürgen) arrives in UTF-8.
        kwob = os.path.join(self.prefix.docs_dir, "KWOB")
        self.assertIn("warning: Replacing file \"C:\\users\\%s\\Documents\\Electronic Arts"
                      "\\The Sims 4\\KWOB\\Settings.ini\"..." % os.environ["USER"], out)
        self.assertEqual(self.prefix.read(os.path.join(kwob, "Settings.ini.backup")),
                         b"old settings")
        self.assertIn("Installation complete. Looks like everything worked ok.", out)
        # Under Wine the log ends with whether the game will load the mod's d3d11.dll.
        self.assertIn("load the mod's d3d11.dll: ", out[-1])
        self.assertEqual(self.installed(), [True, True, True])
        self.assertEqual(self.prefix.read(os.path.join(self.prefix.docs_dir, "Options.ini")),
                         b"[options]\r\nforcedx9 = 0\r\n")
        page = self.prefix.read(os.path.join(self.prefix.package, "kwob-log.html")).decode("utf-8")
        self.assertTrue(page.startswith("<html><body>\n<font face=\"Courier New\">Sims 4 Install Dir: "))
        self.assertIn("<font face=\"Courier New\">Installation complete. Looks like everything "
                      "worked ok.</font><br />\n", page)
        self.assertTrue(page.endswith("</font><br />\n</body></html>\n"), page[-200:])
        self.assertEqual(page.count("<br />"), len(out))

        status, out, err = run(self.prefix, "-u", "-m", "uninstall")
        self.assertEqual(status, 0, (out, err))
        self.assert_only_warnings(err)
        self.assertEqual(out[0], "Uninstalling KWOB...")
        self.assertEqual(out[-2], "Uninstallation complete. Thanks for trying KWOB.")
        # The installation set the game's DLL override in this prefix; the uninstallation
        # removes it again.
        self.assertTrue(out[-1].startswith("Removed the DLL override \"d3d11\"=\"native,builtin\""),
                        out[-1])
        self.assertEqual(self.installed(), [False, False, False])

        status, out, err = run(self.prefix, "-u", "-m", "uninstall")
        self.assertEqual(status, 1, (out, err))
        self.assertEqual(out[-1], "error: " + UNINSTALL_FAILURE)
        self.assertEqual(err[-1], UNINSTALL_FAILURE)


if __name__ == "__main__":
    e2e.WINE_RUN, e2e.PROGRAM, e2e.FIXTURE_DIR = (os.path.abspath(a) for a in sys.argv[1:4])
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
