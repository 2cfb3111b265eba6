"""What the release tests share: the release that scripts/test-release built, its files, and
the Wine prefix that the unpacked Windows program runs in.

scripts/test-release sets KWOB_RELEASE_WORK, the folder that holds package/ (the mod's
package the release was built with), dist/ (the release) and release-output (what
scripts/release printed). The tests write their own files into a fresh folder of this run
inside it (session()); each fixture is made there on first use, so that every test sets up
what it needs and runs alone or in any order."""

import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))

WAIT_SECONDS = 300
# The game inside the prefix, as the Windows program is told it.
GAME_DIR_WINDOWS = "C:\\Games\\The Sims 4"
DOCS_DIR_WINDOWS = "C:\\Games\\Documents\\The Sims 4"


def work():
    """The folder of the release under test. Raises SkipTest outside scripts/test-release."""
    folder = os.environ.get("KWOB_RELEASE_WORK")
    if not folder:
        raise unittest.SkipTest("run through scripts/test-release, which builds the release")
    return folder


def work_path(*parts):
    return os.path.join(work(), *parts)


@functools.lru_cache(maxsize=None)
def session():
    """A fresh folder in the release's folder for this run's own files, made on first use."""
    return tempfile.mkdtemp(prefix="session-", dir=work())


def session_path(*parts):
    return os.path.join(session(), *parts)


@functools.lru_cache(maxsize=None)
def version():
    """The project's version, from the one place that sets it."""
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"^project\(KWOBInstaller VERSION ([0-9.]+)", f.read(), re.M).group(1)


@functools.lru_cache(maxsize=None)
def epoch():
    """The commit's time, which the release takes as its build time."""
    return int(run("git", "-C", ROOT, "log", "-1", "--format=%ct").stdout)


def zip_name():
    return "KWOB-Installer-%s-win64.zip" % version()


def tarball_name():
    return "KWOB-Installer-%s-linux-x86_64.tar.gz" % version()


def deb_name():
    return "kwob-installer_%s_amd64.deb" % version()


def dist(*parts):
    return work_path("dist", *parts)


def package(*parts):
    return work_path("package", *parts)


def run(*command, check=True, **options):
    """Runs a command; returns the CompletedProcess with its output as text (standard error
    in standard output unless options say otherwise). With check, a command that fails
    fails the test, with its output."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.STDOUT)
    options.setdefault("timeout", WAIT_SECONDS)
    done = subprocess.run(command, text=True, errors="replace", **options)
    if check and done.returncode != 0:
        raise AssertionError("%s ended with status %d:\n%s"
                             % (" ".join(command), done.returncode, done.stdout or ""))
    return done


def as_root(*command):
    """The command run as root: directly when root already, else through sudo."""
    return list(command) if os.geteuid() == 0 else ["sudo", *command]


@functools.lru_cache(maxsize=None)
def unzipped():
    """The folder the zip unpacks to, in a fresh Downloads folder: as a player gets it."""
    downloads = session_path("Downloads")
    os.makedirs(downloads)
    run("unzip", "-q", dist(zip_name()), "-d", downloads)
    return os.path.join(downloads, "KWOB-Installer-%s-win64" % version())


def tree(root, skip=()):
    """Relative path -> file bytes, or None for a folder, of everything under root, leaving
    out entries named in skip."""
    found = {}
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in skip]
        for name in dirs:
            found[os.path.relpath(os.path.join(folder, name), root)] = None
        for name in files:
            if name not in skip:
                with open(os.path.join(folder, name), "rb") as f:
                    found[os.path.relpath(os.path.join(folder, name), root)] = f.read()
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


# --- The Wine prefix ----------------------------------------------------------------------

def wine_environment(**more):
    """The environment of Wine in the test's prefix, with a home of its own."""
    return dict(os.environ, WINEPREFIX=session_path("prefix"), WINEDEBUG="-all",
                HOME=session_path("home"), **more)


# The new prefix's set-up, and the usage run in it, want neither Mono nor Gecko.
BOOT_ENVIRONMENT = {"WINEARCH": "win64", "WINEDLLOVERRIDES": "mscoree,mshtml="}


@functools.lru_cache(maxsize=None)
def prefix():
    """A fresh 64-bit Wine prefix, made once; returns its folder."""
    os.makedirs(session_path("home"))
    env = wine_environment(**BOOT_ENVIRONMENT)
    run("wineboot", "-i", env=env)
    run("wineserver", "-w", env=env)
    return session_path("prefix")


def game_dir():
    return os.path.join(prefix(), "drive_c", "Games", "The Sims 4")


def docs_dir():
    return os.path.join(prefix(), "drive_c", "Games", "Documents", "The Sims 4")


@functools.lru_cache(maxsize=None)
def windows_installation():
    """The game in the prefix, and the unpacked program's unattended installation of the
    package beside it into that game, run once. Returns its exit status and output. The
    installation is left as it is: a test that changes it works on installed_copy()."""
    os.makedirs(os.path.join(game_dir(), "Game", "Bin"))
    os.makedirs(os.path.join(docs_dir(), "Mods"))
    open(os.path.join(game_dir(), "Game", "Bin", "TS4_x64.exe"), "w").close()
    with open(os.path.join(docs_dir(), "Options.ini"), "wb") as f:
        f.write(b"[options]\r\nforcedx9 = 1\r\n")
    done = run("wine", "KWOBInstaller.exe", "--unattended", "--mode", "install",
               "--install-dir", GAME_DIR_WINDOWS, "--docs-dir", DOCS_DIR_WINDOWS,
               check=False, cwd=unzipped(), env=wine_environment())
    return done.returncode, done.stdout


def installed_copy(name):
    """A copy of the game and documents folders after windows_installation(), in the folder
    `name` of the prefix's drive C:, for a test that changes them. Returns (game, documents)."""
    copy = os.path.join(prefix(), "drive_c", name)
    game, docs = os.path.join(copy, "The Sims 4"), os.path.join(copy, "Documents", "The Sims 4")
    shutil.copytree(game_dir(), game, symlinks=True)
    shutil.copytree(docs_dir(), docs, symlinks=True)
    return game, docs
