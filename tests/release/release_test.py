#!/usr/bin/env python3
"""The release as players get it, from the folder that scripts/test-release built: the
release folder, the zip (its entries, times and files, the program inside, which runs under
Wine from a fresh folder), the Debian package (its fields and files, then installed with
apt-get, run and removed again) and the checksums; the signed program of
release_support.signed_dist() runs under Wine as the unsigned one does. With CI set, also the
signed release from a fresh clone in another folder, byte for byte. Run through
scripts/test-release. Each test sets up what it needs: they run alone (-k) and in any order."""

import datetime
import os
import re
import subprocess
import tarfile
import unittest
import zipfile

import release_support as release
from release_support import run
from window_driver import WindowDriver

# The status of a Windows program's and a Linux program's usage (-1 as an 8-bit status).
USAGE_STATUS = 255


class ReleaseFolder(unittest.TestCase):
    def test_dist_holds_the_zip_the_tarball_the_package_and_the_checksums_named_with_the_version(self):
        expected = sorted([release.zip_name(), release.tarball_name(), "SHA256SUMS",
                           release.deb_name()])
        self.assertEqual(sorted(os.listdir(release.dist())), expected)
        with open(release.work_path("release-output"), encoding="utf-8") as f:
            printed = f.read().splitlines()
        self.assertEqual(sorted(printed), [release.dist(name) for name in expected],
                         "scripts/release prints the written files' paths")

    def test_sha256sums_lists_and_matches_every_archive(self):
        run("sha256sum", "--check", "--strict", "SHA256SUMS", cwd=release.dist())
        with open(release.dist("SHA256SUMS"), encoding="utf-8") as f:
            names = sorted(line.split(" ", 2)[2] for line in f.read().splitlines())
        self.assertEqual(names, sorted([release.zip_name(), release.tarball_name(),
                                       release.deb_name()]))

    def test_a_package_folder_that_is_missing_or_lacks_parts_is_refused_naming_every_part(self):
        refused = release.session_path("refused")
        env = dict(os.environ, KWOB_DIST_DIR=refused)
        # (the parts the folder holds, or None for no folder; what the refusal says)
        for parts, message in ((None, "is not a folder$"),
                               (("d3d11.dll", "KWOB"), " lacks KWOB Mod$"),
                               (("KWOB",), " lacks d3d11.dll, KWOB Mod$"),
                               (("d3d11.dll",), " lacks KWOB, KWOB Mod$"),
                               ((), " lacks d3d11.dll, KWOB, KWOB Mod$")):
            with self.subTest(parts=parts):
                folder = release.session_path("package-with-%s" % "+".join(parts or ["none"]))
                if parts is not None:
                    os.makedirs(folder)
                    for part in parts:
                        if part == "d3d11.dll":
                            open(os.path.join(folder, part), "w").close()
                        else:
                            os.makedirs(os.path.join(folder, part))
                done = run(os.path.join(release.ROOT, "scripts", "release"), folder,
                           check=False, env=env)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertRegex(done.stdout.strip(), message)
        self.assertFalse(os.path.exists(refused), "a refused release wrote its folder")


class WindowsZip(unittest.TestCase):
    def setUp(self):
        with zipfile.ZipFile(release.dist(release.zip_name())) as archive:
            self.entries = archive.infolist()
        self.top = "KWOB-Installer-%s-win64/" % release.version()

    def test_the_zip_holds_program_readme_and_package_under_one_folder_sorted(self):
        expected = [self.top, self.top + "KWOBInstaller.exe", self.top + "README.txt"]
        for path, content in release.tree(release.package()).items():
            expected.append(self.top + path + ("/" if content is None else ""))
        self.assertEqual([entry.filename for entry in self.entries], sorted(expected))

    def test_every_zip_entry_has_the_commits_time_and_a_fixed_mode(self):
        stamp = datetime.datetime.fromtimestamp(release.epoch(), datetime.timezone.utc)
        # The zip format keeps even seconds only.
        expected = stamp.timetuple()[:5] + (stamp.second // 2 * 2,)
        for entry in self.entries:
            with self.subTest(entry=entry.filename):
                self.assertEqual(entry.date_time, expected)
                self.assertIn(entry.external_attr >> 16, (0o100644, 0o40755))

    def test_the_unpacked_files_are_the_packages_and_the_builds(self):
        top = release.unzipped()
        for folder in ("KWOB", "KWOB Mod"):
            self.assertEqual(release.tree(os.path.join(top, folder)),
                             release.tree(release.package(folder)))
        self.assertEqual(release.read(os.path.join(top, "d3d11.dll")),
                         release.read(release.package("d3d11.dll")))
        self.assertEqual(release.read(os.path.join(top, "KWOBInstaller.exe")),
                         release.read(os.path.join(release.ROOT, "build", "windows", "bin",
                                                   "KWOBInstaller.exe")))

    def test_readme_tells_windows_and_wine_players_how_to_install_and_uninstall(self):
        readme = release.read(os.path.join(release.unzipped(), "README.txt"))
        lines = readme.split(b"\n")
        self.assertEqual(lines[-1], b"", "README.txt ends with a line break")
        self.assertEqual([line for line in lines[:-1] if not line.endswith(b"\r")], [],
                         "lines of README.txt without CR LF")
        text = readme.decode("utf-8").replace("\r", "")
        for phrase in ("KWOB Installer " + release.version(), "administrator rights",
                       "Uninstall", "Game\\Bin\\d3d11.dll", "Options.ini.backup", "WINEPREFIX=",
                       'WINEDLLOVERRIDES="d3d11=n,b" %command%'):
            self.assertIn(phrase, text)

    def test_the_program_is_a_proper_windows_program_stripped_with_no_link_time(self):
        exe = os.path.join(release.unzipped(), "KWOBInstaller.exe")
        run("python3", os.path.join(release.ROOT, "tests", "windows", "check_program_image.py"),
            exe, os.path.join(release.ROOT, "build", "windows", "resources",
                              "KWOBInstaller.ico"))
        self.assertIn("no symbols", run("x86_64-w64-mingw32-objdump", "-t", exe).stdout)
        headers = run("x86_64-w64-mingw32-objdump", "-f", "-p", exe).stdout
        stamp = re.search(r"^Time/Date\s+(.*)$", headers, re.M)
        self.assertEqual(stamp and stamp.group(1), "Thu Jan  1 00:00:00 1970",
                         "the link time in the PE header")


class WindowsProgramUnderWine(unittest.TestCase):
    def programs(self):
        """(which, the zip, the prefix's folder of its game): the release's program, and the
        one signed with the test's certificate, which must run just the same."""
        return (("unsigned", release.dist(release.zip_name()), "Games"),
                ("signed", os.path.join(release.signed_dist(), release.zip_name()),
                 "Signed Games"))

    def test_the_unpacked_program_shows_its_usage_under_wine_and_ends_with_255(self):
        # A Windows program's usage goes into a message box titled after the program; Return
        # presses its OK.
        release.prefix()
        for which, archive, _ in self.programs():
            with self.subTest(program=which):
                program = subprocess.Popen(["wine", "KWOBInstaller.exe", "--help"],
                                           cwd=release.unzipped(archive),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                           env=release.wine_environment(
                                               **release.BOOT_ENVIRONMENT))
                self.addCleanup(lambda p=program: p.poll() is None and p.kill())
                driver = WindowDriver(wait_seconds=60)
                window = driver.window("Kwobinstaller")
                picture = release.session_path("usage-%s.png" % which)
                driver.picture(window, picture)
                driver.key("Return")
                self.assertEqual(program.wait(timeout=60), USAGE_STATUS)
                width = int(run("identify", "-format", "%w", picture).stdout)
                self.assertGreater(width, 200, "the usage box is too small to hold the usage")

    def test_the_unpacked_program_installs_the_package_beside_it_unattended(self):
        built = datetime.datetime.fromtimestamp(release.epoch(), datetime.timezone.utc)
        # The build date as the program logs it (C locale, the day padded with a space).
        built_on = "Using KWOB Install Library, built on %s %2d %d" % (
            ("Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov",
             "Dec")[built.month - 1], built.day, built.year)
        for which, archive, games in self.programs():
            with self.subTest(program=which):
                status, output = release.windows_installation(archive, games)
                self.assertEqual(status, 0, output)
                self.assertIn(built_on, output)
                self.assertIn("Installation complete. Looks like everything worked ok.", output)
                docs_dir = release.docs_dir(games)
                self.assertEqual(release.read(os.path.join(release.game_dir(games), "Game",
                                                           "Bin", "d3d11.dll")),
                                 release.read(release.package("d3d11.dll")))
                # The installer copies files, making their folders; an empty folder stays
                # behind.
                self.assertEqual(release.tree(os.path.join(docs_dir, "Mods", "KWOB Mod"),
                                              skip={"empty"}),
                                 release.tree(release.package("KWOB Mod"), skip={"empty"}))
                self.assertEqual(release.read(os.path.join(docs_dir, "KWOB", "Settings.ini")),
                                 release.read(release.package("KWOB", "Settings.ini")))


class DebianPackage(unittest.TestCase):
    def field(self, name):
        return run("dpkg-deb", "-f", release.dist(release.deb_name()), name).stdout.strip()

    def test_the_packages_fields_follow_the_project_and_its_libraries(self):
        for name, value in (("Package", "kwob-installer"), ("Version", release.version()),
                            ("Architecture", "amd64"), ("Section", "games")):
            self.assertEqual(self.field(name), value, name)
        # Declared from the libraries the program links.
        depends = self.field("Depends")
        self.assertRegex(depends, r"(^|, )libwxgtk3\.2-1( |,|$)")
        self.assertRegex(depends, r"(^|, )libc6( |,|$)")

    def test_the_package_holds_the_program_a_valid_desktop_entry_and_the_icons(self):
        root = release.session_path("deb")
        run("dpkg-deb", "-x", release.dist(release.deb_name()), root)
        program = os.path.join(root, "usr", "bin", "kwob-installer")
        self.assertTrue(os.access(program, os.X_OK), "no /usr/bin/kwob-installer")
        self.assertNotIn(".symtab", run("readelf", "-S", program).stdout,
                         "kwob-installer has symbols")
        entry = os.path.join(root, "usr", "share", "applications", "kwob-installer.desktop")
        run("desktop-file-validate", entry)
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("Exec=kwob-installer", lines)
        self.assertIn("Icon=kwob-installer", lines)
        for size in (16, 24, 32, 48, 64, 128, 256):
            icon = os.path.join(root, "usr", "share", "icons", "hicolor", "%dx%d" % (size, size),
                                "apps", "kwob-installer.png")
            with self.subTest(size=size):
                self.assertEqual(run("identify", "-format", "%wx%h", icon, check=False).stdout,
                                 "%dx%d" % (size, size))

    def test_apt_installs_it_it_shows_its_usage_and_uninstalls_and_apt_removes_it(self):
        installed = run("dpkg-query", "-W", "-f=${Status}", "kwob-installer", check=False)
        self.assertNotIn("ok installed", installed.stdout,
                         "kwob-installer is installed on this machine already; not touched")
        # It takes the mod out of the prefix again that the Windows program installed it into:
        # out of a copy of that installation, which other tests read as it is.
        status, output = release.windows_installation()
        self.assertEqual(status, 0, "the Windows program's installation failed: " + output)
        game_dir, docs_dir = release.installed_copy("Uninstalled")
        apt = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        run(*release.as_root("apt-get", "install", "-y", "-qq", release.dist(release.deb_name())),
            env=apt)
        try:
            usage = run("kwob-installer", "--help", check=False, cwd="/")
            environment = dict(os.environ, WINEPREFIX=release.prefix())
            environment.pop("DISPLAY", None)
            uninstall = run("kwob-installer", "--unattended", "--mode", "uninstall",
                            "--install-dir", game_dir, "--docs-dir", docs_dir,
                            check=False, cwd="/", env=environment)
        finally:
            run(*release.as_root("apt-get", "remove", "-y", "-qq", "kwob-installer"), env=apt)
        self.assertEqual(usage.returncode, USAGE_STATUS, usage.stdout)
        self.assertEqual(uninstall.returncode, 0, uninstall.stdout)
        for left in (os.path.join(game_dir, "Game", "Bin", "d3d11.dll"),
                     os.path.join(docs_dir, "Mods", "KWOB Mod"), os.path.join(docs_dir, "KWOB")):
            self.assertFalse(os.path.exists(left), left + " left after the uninstallation")
        # The parser pads the option column to its widest entry.
        for line in (r"^Usage: kwob-installer \[-h\] \[--verbose\] \[-m <str>\] \[-s\]",
                     r"^  -m, --mode=<str> *\tChoose the mode the installer runs in\.$",
                     r"^  -s, --simulate *\tDo a simulated run of the \(un\)installation\.$"):
            self.assertRegex(usage.stdout, re.compile(line, re.M))
        for path in ("/usr/bin/kwob-installer", "/usr/share/applications/kwob-installer.desktop"):
            self.assertFalse(os.path.exists(path), path + " left after the removal")


@unittest.skipUnless(os.environ.get("CI"), "the second copy releases it; built when CI is set")
class ReleaseWithoutPackage(unittest.TestCase):
    def test_the_zip_and_the_tarball_hold_the_programs_and_their_files_only(self):
        # The reproducibility check's second copy releases without a package folder first.
        folder = os.path.join(release.second_copy(), "unsigned-dist")
        with zipfile.ZipFile(os.path.join(folder, release.zip_name())) as archive:
            zipped = [entry.filename for entry in archive.infolist()]
        top = release.zip_name()[:-len(".zip")] + "/"
        self.assertEqual(zipped, [top, top + "KWOBInstaller.exe", top + "README.txt"])
        with tarfile.open(os.path.join(folder, release.tarball_name())) as archive:
            packed = archive.getnames()
        top = release.tarball_name()[:-len(".tar.gz")]
        self.assertEqual(packed, [top] + [top + "/" + name for name in (
            "README.txt", "install-desktop-entry.sh", "kwob-installer", "kwob-installer.desktop",
            "kwob-installer.png")])


@unittest.skipUnless(os.environ.get("CI"), "slow; runs when CI is set")
class Reproducibility(unittest.TestCase):
    def test_the_signed_release_from_a_fresh_clone_elsewhere_is_byte_for_byte_the_same(self):
        # This checkout built the release under test and its signed release; a fresh clone of
        # its commit, in a folder of another name and depth, builds the signed release again,
        # with the same certificate and key, without the compiler cache and with the same
        # toolkit builds, and only what the release holds (no suites); scripts/test compiles
        # it ahead, while the suites run (scripts/build-second-copy). Its unsigned program is
        # compared too; the unsigned zip differs from the signed one only by the program. Both
        # are clones of the commit only when this one has no changes.
        changed = run("git", "-C", release.ROOT, "status", "--porcelain",
                      "--untracked-files=no").stdout
        self.assertEqual(changed, "", "the work tree has changes that a clone lacks")
        with open(os.path.join(release.ROOT, "build", "windows", "CMakeCache.txt"),
                  encoding="utf-8") as f:
            wx_config = re.search(r"^wxWidgets_CONFIG_EXECUTABLE:[A-Z]*=(.*)$", f.read(),
                                  re.M).group(1)
        clone = release.second_copy()
        signed_dist = release.signed_dist()
        run("scripts/release", release.package(), cwd=clone, timeout=release.RELEASE_SECONDS,
            env=release.signing_environment(CCACHE_DISABLE="1", KWOB_WX_CONFIG=wx_config,
                                            KWOB_RELEASE_ARTIFACTS_ONLY="1",
                                            KWOB_DIST_DIR=os.path.join(clone, "dist")))
        # The OpenPGP signature holds the time it was made: it is not compared.
        built = {"dist/" + name: release.read(os.path.join(signed_dist, name))
                 for name in (release.zip_name(), release.deb_name(), release.tarball_name(),
                              "SHA256SUMS")}
        built["build/release-windows/bin/KWOBInstaller.exe"] = release.read(os.path.join(
            release.ROOT, "build", "windows", "bin", "KWOBInstaller.exe"))
        built["build/release-windows/signed/KWOBInstaller.exe"] = release.read(os.path.join(
            release.unzipped(os.path.join(signed_dist, release.zip_name())), "KWOBInstaller.exe"))
        for path, first in built.items():
            with self.subTest(file=path):
                self.assertTrue(first == release.read(os.path.join(clone, path)),
                                path + " differs")


if __name__ == "__main__":
    unittest.main()
