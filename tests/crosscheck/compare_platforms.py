#!/usr/bin/env python3
"""The Windows program's view of a Wine prefix, under Wine, against the Linux build's view of
the same prefix: the installation directory found (from the registry, its 32-bit view, the drive
scan, Steam's libraries and the scan for other libraries),
the documents folder and directory, the locale, the system directory and the library check's
log lines must be the same once the Linux paths are mapped through the prefix's drives.

Usage: compare_platforms.py WINE_RUN WINDOWS_ANSWERS NATIVE_ANSWERS
Needs Wine, DISPLAY and KWOB_FIXTURE_DIR. It makes a prefix of its own, with the extra drives
that scripts/test-windows gives its prefixes, and removes it afterwards."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINE_RUN = WINDOWS_ANSWERS = NATIVE_ANSWERS = None
TIMEOUT = 120
QUOTED_PATH = re.compile(r'"(/[^"]*)"')
NEW_WINE_PREFIX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                               "new-wine-prefix")


def wine(*args, env=None):
    """The output of a Windows program, run in a Wine session of its own: its server is ended
    afterwards, which saves the registry at once (Wine rewrites system.reg only every 30
    seconds while it runs) for the Linux build, which reads the files. The output goes to a
    file, not a pipe: Wine's system processes inherit it and last until the server ends."""
    env = env or os.environ
    subprocess.run(["wineserver", "-p"], env=env, check=True, timeout=TIMEOUT,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        with tempfile.TemporaryFile() as out:
            subprocess.run([WINE_RUN, *args], env=env, check=True, stdin=subprocess.DEVNULL,
                           stdout=out, stderr=subprocess.DEVNULL, timeout=TIMEOUT)
            out.seek(0)
            return out.read().decode()
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=TIMEOUT,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, timeout=TIMEOUT)


def wait_for_registry_save(key, present=True):
    """Waits until system.reg, which the Linux build reads, holds the key (or neither it nor a
    key below it)."""
    system_reg = os.path.join(os.environ["WINEPREFIX"], "system.reg")
    escaped = re.escape(key.replace("\\", "\\\\"))
    header = re.compile(r"^\[" + escaped + (r"\]" if present else r"(\]|\\\\)"),
                        re.IGNORECASE | re.MULTILINE)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        with open(system_reg, encoding="utf-8", errors="replace") as f:
            if bool(header.search(f.read())) == present:
                return
        time.sleep(0.5)
    raise TimeoutError("system.reg never %s %s" % ("held" if present else "lost", key))


def answers_of(output):
    return [tuple(line.split(": ", 1)) for line in output.splitlines() if ": " in line]


def native_answers(env=None):
    return answers_of(subprocess.run([NATIVE_ANSWERS], check=True, capture_output=True,
                                     timeout=TIMEOUT, env=env).stdout.decode())


def windows_paths(unix_paths):
    """The Windows paths of Linux paths, through the prefix's drives (winepath)."""
    if not unix_paths:
        return {}
    mapped = wine("winepath", "-w", *unix_paths).splitlines()
    return dict(zip(unix_paths, mapped))


def mapped_native_answers(native):
    """The Linux build's answers with every absolute Linux path turned into its Windows path."""
    paths = sorted({value for _, value in native if value.startswith("/")} |
                   {p for _, value in native for p in QUOTED_PATH.findall(value)})
    mapping = windows_paths(paths)
    result = []
    for name, value in native:
        if value in mapping:
            value = mapping[value]
        else:
            value = QUOTED_PATH.sub(lambda m: '"%s"' % mapping[m.group(1)], value)
        result.append((name, value))
    return result


class Game:
    """The game, its documents and local libraries in the prefix, removed again afterwards."""

    def __init__(self, install_dir, local_libraries=()):
        self.prefix = os.environ["WINEPREFIX"]
        self.install_dir = install_dir
        user = os.environ.get("USER", "root")
        self.electronic_arts = os.path.join(self.prefix, "drive_c", "users", user, "Documents",
                                            "Electronic Arts")
        self.remove()
        bin_dir = os.path.join(install_dir, "Game", "Bin")
        os.makedirs(bin_dir)
        open(os.path.join(bin_dir, "TS4_x64.exe"), "w").close()
        for name, content in local_libraries:  # content None: a folder of that name
            if content is None:
                os.makedirs(os.path.join(bin_dir, name))
                continue
            with open(os.path.join(bin_dir, name), "wb") as f:
                f.write(content)
        docs = os.path.join(self.electronic_arts, "The Sims 4")
        os.makedirs(os.path.join(docs, "Mods"))
        open(os.path.join(docs, "Options.ini"), "w").close()

    def remove(self):
        shutil.rmtree(self.install_dir, ignore_errors=True)
        shutil.rmtree(self.electronic_arts, ignore_errors=True)
        for view, saved_as in (("/reg:64", "Software\\Maxis"),
                               ("/reg:32", "Software\\Wow6432Node\\Maxis")):
            reg_delete("HKLM\\SOFTWARE\\Maxis", view)
            wait_for_registry_save(saved_as, present=False)


class CrossCheck(unittest.TestCase):
    def compare(self, env=None):
        windows = answers_of(wine(WINDOWS_ANSWERS, env=env))
        native = mapped_native_answers(native_answers(env=env))
        self.assertIn(("under wine", "yes"), windows)
        self.assertGreater(len([a for a in windows if a[0] == "library check line"]), 2)
        self.maxDiff = None
        self.assertEqual(native, windows)
        return windows

    def test_registry_value_and_system_libraries(self):
        prefix = os.environ["WINEPREFIX"]
        game = Game(os.path.join(prefix, "drive_c", "Games", "Die Sims 4"))
        self.addCleanup(game.remove)
        wine("reg", "add", "HKLM\\SOFTWARE\\Maxis\\The Sims 4", "/v", "Install Dir", "/d",
             "C:\\Games\\Die Sims 4", "/f")
        wait_for_registry_save("Software\\Maxis\\The Sims 4")
        windows = self.compare()
        self.assertIn(("install directory", "C:\\Games\\Die Sims 4"), windows)
        self.assertIn(("library check passed", "yes"), windows)

    def test_drive_scan_and_local_libraries_under_a_german_locale(self):
        drive_d = os.path.realpath(os.path.join(os.environ["WINEPREFIX"], "dosdevices", "d:"))
        with open(os.path.join(os.environ["KWOB_FIXTURE_DIR"], "x64.dll"), "rb") as f:
            x64 = f.read()
        game = Game(os.path.join(drive_d, "Games", "The Sims 4"),
                    [("user32.dll", x64), ("ws2_32.dll", None)])
        self.addCleanup(game.remove)
        windows = self.compare(env=dict(os.environ, LC_ALL="de_DE.UTF-8"))
        self.assertIn(("install directory", "D:\\Games\\The Sims 4\\"), windows)
        self.assertIn(("locale", "de-DE"), windows)
        self.assertIn(("library check passed", "no"), windows)
        self.assertTrue(any("Error code: 5" in value for _, value in windows))

    def test_value_of_the_32_bit_view(self):
        prefix = os.environ["WINEPREFIX"]
        game = Game(os.path.join(prefix, "drive_c", "Spiele", "Sims 4"))
        self.addCleanup(game.remove)
        wine("reg", "add", "HKLM\\SOFTWARE\\Maxis\\The Sims 4", "/v", "Install Dir", "/d",
             "C:\\Spiele\\Sims 4", "/f", "/reg:32")
        wait_for_registry_save("Software\\Wow6432Node\\Maxis\\The Sims 4")
        windows = self.compare()
        self.assertIn(("registry install directory", "(none)"), windows)
        self.assertIn(("install directory", "C:\\Spiele\\Sims 4"), windows)

    def test_steam_library_on_drive_d(self):
        prefix = os.environ["WINEPREFIX"]
        library = os.path.join(drive_root("d"), "Steam Games")
        game = Game(os.path.join(library, "steamapps", "common", "The Sims 4"))
        self.addCleanup(shutil.rmtree, library, True)
        self.addCleanup(game.remove)
        steam = os.path.join(prefix, "drive_c", "KWOB Steam")
        os.makedirs(os.path.join(steam, "steamapps"), exist_ok=True)
        self.addCleanup(shutil.rmtree, steam, True)
        with open(os.path.join(steam, "steamapps", "libraryfolders.vdf"), "w") as f:
            f.write('"libraryfolders"\n{\n\t"0"\n\t{\n\t\t"path"\t\t"C:\\\\KWOB Steam"\n\t}\n'
                    '\t"1"\n\t{\n\t\t"path"\t\t"D:\\\\Steam Games"\n\t}\n}\n')
        self.addCleanup(remove_steam_key)
        # Steam's installer is a 32-bit program.
        wine("reg", "add", "HKLM\\SOFTWARE\\Valve\\Steam", "/v", "InstallPath", "/d",
             "C:\\KWOB Steam", "/f", "/reg:32")
        wait_for_registry_save("Software\\Wow6432Node\\Valve\\Steam")
        windows = self.compare()
        self.assertIn(("steam folder", "C:\\KWOB Steam"), windows)
        self.assertIn(("install directory", "D:\\Steam Games\\steamapps\\common\\The Sims 4\\"),
                      windows)

    def test_steam_library_at_the_root_of_drive_d(self):
        library = os.path.join(drive_root("d"), "SteamLibrary")
        game = Game(os.path.join(library, "steamapps", "common", "The Sims 4"))
        self.addCleanup(shutil.rmtree, library, True)
        self.addCleanup(game.remove)
        windows = self.compare()
        self.assertIn(("install directory", "D:\\SteamLibrary\\steamapps\\common\\The Sims 4\\"),
                      windows)


def drive_root(letter):
    return os.path.realpath(os.path.join(os.environ["WINEPREFIX"], "dosdevices", letter + ":"))


def remove_steam_key():
    reg_delete("HKLM\\SOFTWARE\\Valve", "/reg:32")
    wait_for_registry_save("Software\\Wow6432Node\\Valve", present=False)


def reg_delete(key, view):
    """Wine's "reg delete" of the key and all below it; a key that is not there is no error."""
    try:
        wine("reg", "delete", key, "/f", view)
    except subprocess.CalledProcessError:
        pass


def make_machine(folder):
    """A new prefix in `folder` (scripts/new-wine-prefix), with the user's home there too (Wine
    links the documents folder to it) and the drives A:, D:, E: (folders) and F: (no medium) of
    scripts/test-windows, laid out while no server runs: the mount manager reads them when it
    starts."""
    os.environ["WINEPREFIX"] = prefix = os.path.join(folder, "prefix")
    os.environ["HOME"] = os.path.join(folder, "home")
    os.makedirs(os.environ["HOME"])
    subprocess.run([NEW_WINE_PREFIX], stdin=subprocess.DEVNULL, check=True, timeout=TIMEOUT)
    for letter in "ade":
        os.makedirs(os.path.join(folder, "drive-" + letter))
        os.symlink(os.path.join(folder, "drive-" + letter),
                   os.path.join(prefix, "dosdevices", letter + ":"))
    os.symlink(os.path.join(folder, "no-medium"), os.path.join(prefix, "dosdevices", "f:"))


if __name__ == "__main__":
    WINE_RUN, WINDOWS_ANSWERS, NATIVE_ANSWERS = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory(prefix="kwob-cross-check-") as machine:
        make_machine(machine)
        try:
            passed = unittest.main(argv=[sys.argv[0], *sys.argv[4:]],
                                   exit=False).result.wasSuccessful()
        finally:
            subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL, timeout=TIMEOUT)
            subprocess.run(["wineserver", "-w"], timeout=TIMEOUT)
    sys.exit(0 if passed else 1)
