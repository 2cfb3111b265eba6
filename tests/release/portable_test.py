#!/usr/bin/env python3
"""The portable Linux download as players get it: KWOB-Installer-<version>-linux-x86_64.tar.gz,
unpacked into a fresh folder and run where wxWidgets is not installed.

The release is taken from KWOB_RELEASE_DIST (a dist folder that scripts/release wrote with the
package in KWOB_RELEASE_PACKAGE); without it, this test runs scripts/release itself into a
temporary folder with a small package. Running the program without wxWidgets needs a mount
namespace, so root; those cases skip and say why otherwise.

Run: python3 -m unittest tests/release/portable_test.py"""

import filecmp
import functools
import os
import shutil
import subprocess
import tarfile
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WAIT_SECONDS = 60
# What the program may link: glibc, GTK 3 and its stack, the X11 libraries, zlib.
FORBIDDEN_LIBRARIES = ("libwx", "libstdc++", "libgcc_s")


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as cmake:
        for line in cmake:
            if line.startswith("project(KWOBInstaller VERSION "):
                return line.split()[2]
    raise RuntimeError("no project version in CMakeLists.txt")


VERSION = project_version()
TOP = "KWOB-Installer-%s-linux-x86_64" % VERSION


def run(command, **options):
    options.setdefault("capture_output", True)
    options.setdefault("text", True)
    options.setdefault("timeout", WAIT_SECONDS)
    return subprocess.run(command, **options)


def make_dll(path):
    run(["x86_64-w64-mingw32-gcc-posix", "-shared", "-O2", "-s", "-o", path,
         os.path.join(ROOT, "tests", "fixtures", "dll", "fixture_dll.c")], check=True)


def make_package(folder):
    """A package as a mod author ships it, names beyond ASCII included."""
    os.makedirs(os.path.join(folder, "KWOB"))
    os.makedirs(os.path.join(folder, "KWOB Mod", "Größe"))
    make_dll(os.path.join(folder, "d3d11.dll"))
    with open(os.path.join(folder, "KWOB", "Settings.ini"), "w") as settings:
        settings.write("[general]\nscale = 1\n")
    with open(os.path.join(folder, "KWOB Mod", "Größe", "KWOB.package"), "w") as mod:
        mod.write("mod")


def package_files(package):
    """The files of the package folder `package`, as paths relative to it with "/"."""
    return sorted(os.path.relpath(os.path.join(folder, name), package).replace(os.sep, "/")
                  for folder, _, names in os.walk(package) for name in names)


@functools.lru_cache(maxsize=None)
def prefix_maker():
    """kwob_make_prefix, the tests' prefix builder, built in build/default when needed."""
    build = os.path.join(ROOT, "build", "default")
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        run(["cmake", "--preset", "default"], check=True, cwd=ROOT, timeout=None)
    run(["cmake", "--build", "--preset", "default", "--target", "kwob_make_prefix"], check=True,
        cwd=ROOT, timeout=None)
    return os.path.join(build, "tests", "prefix", "kwob_make_prefix")


def make_prefix(root, user):
    """A Wine prefix as a Linux player's game has it, made by the tests' prefix builder: the
    game registered in system.reg, its documents folder with Options.ini, and the libraries
    the mod needs in system32. Returns (prefix, installation folder, documents folder)."""
    prefix = os.path.join(root, "prefix")
    made = run([prefix_maker(), prefix, user], check=True).stdout.splitlines()
    return prefix, made[0], made[1]


def wx_library_files():
    """Every libwx* file that the dynamic linker could find on this machine."""
    listed = run(["ldconfig", "-p"], check=True).stdout
    files = set()
    for line in listed.splitlines():
        if "=>" in line and line.strip().startswith("libwx"):
            path = os.path.realpath(line.split("=>")[1].strip())
            files.update({path, line.split("=>")[1].strip()})
    return sorted(path for path in files if os.path.isfile(path))


# Runs "$@" in a mount namespace of its own in which every libwx file named in WX_FILES
# (one a line) is an empty file, so that the system's wxWidgets cannot be loaded.
WITHOUT_WX = r'''
empty=$(mktemp)
printf '%s\n' "$WX_FILES" | while IFS= read -r library; do
    [ -z "$library" ] || mount --bind "$empty" "$library" || exit 1
done || exit 1
exec "$@"
'''


class PortableRelease(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="kwob-portable-")
        # scripts/test-release hands over the release it built (KWOB_RELEASE_WORK).
        release_work = os.environ.get("KWOB_RELEASE_WORK")
        dist = os.environ.get("KWOB_RELEASE_DIST") or (
            release_work and os.path.join(release_work, "dist"))
        cls.package = os.environ.get("KWOB_RELEASE_PACKAGE") or (
            release_work and os.path.join(release_work, "package"))
        if not dist:
            cls.package = os.path.join(cls.work, "package")
            make_package(cls.package)
            dist = os.path.join(cls.work, "dist")
            run([os.path.join(ROOT, "scripts", "release"), cls.package], check=True,
                capture_output=False, stdout=subprocess.DEVNULL, timeout=None,
                env=dict(os.environ, KWOB_DIST_DIR=dist))
        cls.tarball = os.path.join(dist, TOP + ".tar.gz")
        cls.unpacked = os.path.join(cls.work, "Downloads")
        os.makedirs(cls.unpacked)
        with tarfile.open(cls.tarball) as archive:
            archive.extractall(cls.unpacked)
        cls.top = os.path.join(cls.unpacked, TOP)
        cls.program = os.path.join(cls.top, "kwob-installer")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def fresh_folder(self, name):
        return tempfile.mkdtemp(prefix=name + "-", dir=self.work)

    def run_without_wx(self, command, **options):
        """Runs `command` where the system's wxWidgets is hidden; skips without root."""
        if os.geteuid() != 0:
            self.skipTest("hiding wxWidgets needs a mount namespace, which needs root")
        environment = dict(options.pop("env", os.environ), WX_FILES="\n".join(wx_library_files()))
        return run(["unshare", "--mount", "--propagation", "private", "sh", "-c", WITHOUT_WX,
                    "without-wx", *command], env=environment, **options)

    # --- The archive ---------------------------------------------------------------------

    def test_archive_has_one_top_folder_sorted_with_fixed_times_owners_and_modes(self):
        epoch = int(run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], check=True).stdout)
        with tarfile.open(self.tarball) as archive:
            members = archive.getmembers()
        names = [member.name for member in members]
        # Sorted as the archive's writer sorts: a folder's name with its trailing slash.
        keys = [member.name + "/" if member.isdir() and member.name != TOP else member.name
                for member in members]
        self.assertEqual(keys, sorted(keys))
        self.assertEqual(names[0], TOP)
        self.assertTrue(all(name.startswith(TOP + "/") for name in names[1:]), names)
        for expected in ("kwob-installer", "kwob-installer.desktop", "kwob-installer.png",
                         "install-desktop-entry.sh", "README.txt", *package_files(self.package)):
            self.assertIn(TOP + "/" + expected, names)
        executables = {TOP + "/kwob-installer", TOP + "/install-desktop-entry.sh"}
        for member in members:
            with self.subTest(member=member.name):
                self.assertEqual((member.mtime, member.uid, member.gid, member.uname,
                                  member.gname), (epoch, 0, 0, "", ""))
                wanted = 0o755 if member.isdir() or member.name in executables else 0o644
                self.assertEqual(member.mode, wanted)
        with open(self.tarball, "rb") as packed:
            header = packed.read(10)
        self.assertEqual(header[4:8], b"\0\0\0\0", "the gzip header holds a time")
        self.assertEqual(header[3] & 0x08, 0, "the gzip header holds a file name")

    def test_unpacked_files_are_the_packages(self):
        comparison = filecmp.dircmp(os.path.join(self.package, "KWOB Mod"),
                                    os.path.join(self.top, "KWOB Mod"))
        self.assertEqual((comparison.left_only, comparison.right_only, comparison.diff_files),
                         ([], [], []))
        self.assertTrue(filecmp.cmp(os.path.join(self.package, "d3d11.dll"),
                                    os.path.join(self.top, "d3d11.dll"), shallow=False))

    def test_program_is_stripped_and_links_no_wx_libstdcxx_or_libgcc(self):
        sections = run(["readelf", "-S", self.program], check=True).stdout
        self.assertNotIn(".symtab", sections)
        linked = run(["ldd", self.program], check=True).stdout
        for library in FORBIDDEN_LIBRARIES:
            self.assertNotIn(library, linked)
        self.assertIn("libgtk-3.so.0", linked)

    def test_desktop_entries_are_valid_and_start_the_unpacked_program(self):
        checked = run(["desktop-file-validate", os.path.join(self.top, "kwob-installer.desktop")])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        data = os.path.join(self.fresh_folder("data"), "share")
        script = os.path.join(self.top, "install-desktop-entry.sh")
        added = run([script], env=dict(os.environ, XDG_DATA_HOME=data), cwd="/")
        self.assertEqual(added.returncode, 0, added.stderr)
        entry = os.path.join(data, "applications", "kwob-installer.desktop")
        checked = run(["desktop-file-validate", entry])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        with open(entry, encoding="utf-8") as text:
            lines = text.read().splitlines()
        icon = os.path.join(data, "icons", "hicolor", "256x256", "apps", "kwob-installer.png")
        self.assertIn('Exec="%s"' % self.program, lines)
        self.assertIn("Path=" + self.top, lines)
        self.assertIn("Icon=" + icon, lines)
        self.assertTrue(filecmp.cmp(icon, os.path.join(self.top, "kwob-installer.png"),
                                    shallow=False))
        removed = run([script, "--remove"], env=dict(os.environ, XDG_DATA_HOME=data))
        self.assertEqual(removed.returncode, 0, removed.stderr)
        self.assertFalse(os.path.exists(entry) or os.path.exists(icon))

    def test_readme_walks_a_steam_deck_player_through(self):
        with open(os.path.join(self.top, "README.txt"), encoding="utf-8") as text:
            readme = text.read()
        for phrase in ("KWOB Installer " + VERSION, "Switch to Desktop", "Extract", "Execute",
                       'WINEDLLOVERRIDES="d3d11=n,b" %command%', "Return to Gaming Mode",
                       "install-desktop-entry.sh", "Options.ini.backup", "--package"):
            self.assertIn(phrase, readme)

    # --- The program, where wxWidgets is not installed -------------------------------------

    def test_environment_hides_the_systems_wx(self):
        wx_files = wx_library_files()
        if not wx_files:
            self.skipTest("no libwx on this machine: nothing to hide")
        shown = self.run_without_wx(["sh", "-c", 'wc -c <"$0"', wx_files[0]])
        self.assertEqual(shown.stdout.strip(), "0", shown.stderr)

    def test_help_from_another_folder(self):
        shown = self.run_without_wx(["xvfb-run", "-a", self.program, "--help"],
                                    cwd=self.fresh_folder("elsewhere"))
        self.assertEqual(shown.returncode, 255, shown.stderr)
        self.assertIn("Usage: kwob-installer", shown.stderr)
        self.assertIn("--package=<str>", shown.stderr)

    def test_unattended_install_of_the_package_beside_the_program(self):
        home = self.fresh_folder("home")
        prefix, game, documents = make_prefix(home, "player")
        environment = {"PATH": "/usr/bin:/bin", "HOME": home, "USER": "player",
                       "LANG": "C.UTF-8", "WINEPREFIX": prefix}
        installed = self.run_without_wx([self.program, "--unattended", "--mode", "install"],
                                        cwd=self.fresh_folder("elsewhere"), env=environment)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        self.assertIn("Installation complete. Looks like everything worked ok.", installed.stdout)
        self.assertTrue(filecmp.cmp(os.path.join(self.package, "d3d11.dll"),
                                    os.path.join(game, "Game", "Bin", "d3d11.dll"),
                                    shallow=False))
        for name in package_files(self.package):
            if name.startswith("KWOB Mod/"):
                self.assertTrue(os.path.isfile(os.path.join(documents, "Mods", name)), name)
            elif name.startswith("KWOB/"):
                self.assertTrue(os.path.isfile(os.path.join(documents, name)), name)

    def test_wizard_window_under_xvfb(self):
        home = self.fresh_folder("home")
        prefix, _, _ = make_prefix(home, "player")
        screenshot = os.path.join(self.work, "portable-wizard.png")
        # The package lies beside the program, so the wizard starts without asking for it.
        script = ('"$0" --mode install & program=$!\n'
                  'window=$(timeout 60 xdotool search --sync --onlyvisible '
                  '--name "^KWOB Install Wizard$" | head -n1)\n'
                  'sleep 1; import -window root "$1"; kill "$program"\n'
                  '[ -n "$window" ] || { echo "no wizard window" >&2; exit 1; }\n')
        shown = self.run_without_wx(
            ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "sh", "-c", script,
             self.program, screenshot],
            cwd=self.fresh_folder("elsewhere"),
            env=dict(os.environ, HOME=home, USER="player", WINEPREFIX=prefix), timeout=120)
        self.assertEqual(shown.returncode, 0, shown.stdout + shown.stderr)
        colours = int(run(["identify", "-format", "%k", screenshot], check=True).stdout)
        self.assertGreater(colours, 16, "the screen is blank: %d colours" % colours)
        keep = os.environ.get("KWOB_SCREENSHOT_DIR")
        if keep:
            shutil.copy(screenshot, keep)


if __name__ == "__main__":
    unittest.main()
