#!/usr/bin/env python3
"""KWOBInstaller.exe as built: a self-contained x86-64 GUI program that imports only
libraries Windows loads from its own system directory, and carries the manifest, the icon
(16 to 256 px) and the version information.

Usage: check_program_image.py PROGRAM ICON
Needs MinGW-w64's objdump and windres, and ImageMagick's identify."""

import re
import subprocess
import sys
import unittest

PROGRAM = ICON = None

# Libraries that Windows maps from its KnownDLLs (never from the program's folder), and the
# Common Controls, which the manifest binds to the side-by-side assembly. Everything else
# the program needs is delay-loaded after the start-up hardening.
SYSTEM_IMPORTS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
                  "msvcrt.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll", "shell32.dll",
                  "shlwapi.dll", "user32.dll", "ws2_32.dll"}
SUPPORTED_OS = ["35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"]


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class ProgramImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headers = run("x86_64-w64-mingw32-objdump", "-p", PROGRAM)
        # windres writes the manifest as quoted lines with doubled quotes; joined, it reads
        # as the XML again.
        rc = run("x86_64-w64-mingw32-windres", "-J", "coff", "-i", PROGRAM, "-O", "rc")
        cls.resources = re.sub(r'\\n"\n\s*"', "\n", rc).replace('""', '"')

    def test_is_a_64_bit_gui_program(self):
        self.assertIn("(PE32+)", self.headers)
        self.assertRegex(self.headers, r"Subsystem\s+00000002\s+\(Windows GUI\)")

    def test_imports_only_system_libraries(self):
        imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        self.assertTrue(imports)
        self.assertEqual(imports - SYSTEM_IMPORTS, set())

    def test_manifest(self):
        for text in ['requestedExecutionLevel level="requireAdministrator"',
                     'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                     ">PerMonitorV2, system</dpiAwareness>", ">true</dpiAware>"]:
            self.assertIn(text, self.resources)
        for os_id in SUPPORTED_OS:
            self.assertIn('<supportedOS Id="{%s}"/>' % os_id, self.resources)

    def test_version_information(self):
        self.assertIn("FILEVERSION 0, 2, 0, 0", self.resources)
        self.assertIn('VALUE "ProductName", "KWOB Installer"', self.resources)
        self.assertIn('VALUE "ProductVersion", "0.2"', self.resources)
        self.assertRegex(self.resources, r'VALUE "FileDescription", "KWOB Installer[^"]+"')

    def test_icon_comes_first_with_every_size(self):
        groups = re.findall(r'"(\w+)" 14 /\* RT_GROUP_ICON \*/', self.resources)
        self.assertEqual(sorted(groups)[0], "AAAA")
        sizes = run("identify", "-format", "%w ", ICON).split()
        self.assertEqual(sorted(map(int, sizes)), [16, 20, 24, 32, 40, 48, 64, 128, 256])


if __name__ == "__main__":
    PROGRAM, ICON = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
