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
import time
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))

WAIT_SECONDS = 300
# The release's builds take longer on a machine that builds other things beside.
RELEASE_SECONDS = 3600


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


def unzipped(archive=None):
    """The folder that the zip (default: the release's) unpacks to, in a fresh Downloads folder
    of its own: as a player gets it. Each zip is unpacked once."""
    return unzipped_once(archive or dist(zip_name()))


@functools.lru_cache(maxsize=None)
def unzipped_once(archive):
    downloads = tempfile.mkdtemp(prefix="Downloads-", dir=session())
    run("unzip", "-q", archive, "-d", downloads)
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


# The game's installation and documents folders inside a folder of the prefix's drive C:.
GAME_FOLDERS = (("The Sims 4",), ("Documents", "The Sims 4"))


def game_dir(games="Games"):
    """The game's installation folder in the prefix's folder C:\\<games>."""
    return os.path.join(prefix(), "drive_c", games, *GAME_FOLDERS[0])


def docs_dir(games="Games"):
    """The game's documents folder in the prefix's folder C:\\<games>."""
    return os.path.join(prefix(), "drive_c", games, *GAME_FOLDERS[1])


def windows_installation(archive=None, games="Games"):
    """The game in the prefix's folder C:\\<games>, and the unattended installation of the
    package into it by the program unpacked from the zip (default: the release's), run once
    for each zip and folder. Returns its exit status and output. The installation is left as it
    is: a test that changes it works on installed_copy()."""
    return windows_installation_once(archive or dist(zip_name()), games)


@functools.lru_cache(maxsize=None)
def windows_installation_once(archive, games):
    os.makedirs(os.path.join(game_dir(games), "Game", "Bin"))
    os.makedirs(os.path.join(docs_dir(games), "Mods"))
    open(os.path.join(game_dir(games), "Game", "Bin", "TS4_x64.exe"), "w").close()
    with open(os.path.join(docs_dir(games), "Options.ini"), "wb") as f:
        f.write(b"[options]\r\nforcedx9 = 1\r\n")
    install_dir, docs = ("C:\\" + "\\".join((games,) + folder) for folder in GAME_FOLDERS)
    done = run("wine", "KWOBInstaller.exe", "--unattended", "--mode", "install",
               "--install-dir", install_dir, "--docs-dir", docs,
               check=False, cwd=unzipped(archive), env=wine_environment())
    return done.returncode, done.stdout


def installed_copy(name):
    """A copy of the game and documents folders after windows_installation(), in the folder
    `name` of the prefix's drive C:, for a test that changes them. Returns (game, documents)."""
    copy = os.path.join(prefix(), "drive_c", name)
    game, docs = os.path.join(copy, "The Sims 4"), os.path.join(copy, "Documents", "The Sims 4")
    shutil.copytree(game_dir(), game, symlinks=True)
    shutil.copytree(docs_dir(), docs, symlinks=True)
    return game, docs


# --- Signing ------------------------------------------------------------------------------

# The test certificate's password: a text that no output of a release may hold.
SIGNING_PASSWORD = "kwob-test-pass: 5ecret w0rd"
SIGNING_URL = "https://kwob.invalid/installer"
CODE_SIGNING_EXTENSIONS = """basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
"""


def keys_path(*parts):
    return session_path("keys", *parts)


def write_text(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


@functools.lru_cache(maxsize=None)
def signing_ca():
    """A throwaway CA and a code-signing certificate that it issued, whose key and chain are in
    a PKCS#12 file under SIGNING_PASSWORD, kept in a file; made once. Returns the variables
    of scripts/release that name them."""
    os.makedirs(keys_path(), mode=0o700)
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
        "-subj", "/CN=KWOB Release Test CA", "-keyout", keys_path("ca.key"),
        "-out", keys_path("ca.crt"), "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=KWOB Release Test",
        "-keyout", keys_path("signer.key"), "-out", keys_path("signer.csr"))
    write_text(keys_path("signer.ext"), CODE_SIGNING_EXTENSIONS)
    run("openssl", "x509", "-req", "-days", "3650", "-in", keys_path("signer.csr"),
        "-CA", keys_path("ca.crt"), "-CAkey", keys_path("ca.key"), "-CAcreateserial",
        "-extfile", keys_path("signer.ext"), "-out", keys_path("signer.crt"))
    write_text(keys_path("password"), SIGNING_PASSWORD + "\n")
    run("openssl", "pkcs12", "-export", "-in", keys_path("signer.crt"),
        "-inkey", keys_path("signer.key"), "-certfile", keys_path("ca.crt"),
        "-passout", "file:" + keys_path("password"), "-out", keys_path("signer.p12"))
    return {"KWOB_SIGN_PKCS12": keys_path("signer.p12"),
            "KWOB_SIGN_PASSWORD_FILE": keys_path("password"),
            "KWOB_SIGN_CA": keys_path("ca.crt"), "KWOB_SIGN_URL": SIGNING_URL}


def gpg_home():
    return keys_path("gnupg")


@functools.lru_cache(maxsize=None)
def openpgp_key():
    """A throwaway OpenPGP signing key without a passphrase in a keyring of its own, made once.
    Returns the variables of scripts/release that name it. scripts/test-release stops the
    keyring's agent."""
    signing_ca()
    os.makedirs(gpg_home(), mode=0o700)
    gpg("--passphrase", "", "--quick-gen-key", "KWOB Release Test <release@kwob.invalid>",
        "ed25519", "sign", "never")
    listed = gpg("--with-colons", "--list-secret-keys").stdout
    fingerprint = re.search(r"^fpr:+([0-9A-F]{40}):", listed, re.M).group(1)
    return {"KWOB_GPG_HOME": gpg_home(), "KWOB_GPG_KEY": fingerprint}


def gpg(*arguments, check=True):
    """gpg in the test keyring, without questions."""
    return run("gpg", "--batch", "--homedir", gpg_home(), *arguments, check=check,
               stdin=subprocess.DEVNULL)


def signing_environment(**more):
    """The environment of scripts/release that signs with the test's certificate and key."""
    return dict(os.environ, **signing_ca(), **openpgp_key(), **more)


@functools.lru_cache(maxsize=None)
def second_copy():
    """The reproducibility check's fresh clone of this commit, in a folder of another name and
    depth, with what the release holds compiled there without the compiler cache and released
    unsigned, without a package, into unsigned-dist (scripts/build-second-copy); made once.
    scripts/test builds it ahead while the suites run (KWOB_SECOND_COPY and
    KWOB_SECOND_COPY_PID): this waits for that build. Otherwise it is built here. Returns its
    folder; raises AssertionError, with the build's output, when the build failed, ended
    without a word or is of another commit."""
    clone = os.environ.get("KWOB_SECOND_COPY")
    if clone:
        status = wait_for_status(clone + ".status", int(os.environ["KWOB_SECOND_COPY_PID"]))
    else:
        clone = session_path("clones", "second-copy", "elsewhere", "installer")
        run(os.path.join(ROOT, "scripts", "build-second-copy"), clone, check=False,
            timeout=RELEASE_SECONDS)
        status = read_text(clone + ".status").strip()
    if status != "0":
        raise AssertionError("the second copy's build %s:\n%s" % (
            "ended with status " + status if status else "ended without a status",
            tail(clone + ".log")))
    head = run("git", "-C", ROOT, "rev-parse", "HEAD").stdout
    if run("git", "-C", clone, "rev-parse", "HEAD").stdout != head:
        raise AssertionError("the second copy in %s is not of this checkout's commit" % clone)
    return clone


def wait_for_status(path, pid):
    """The text in the status file at path, once the process pid wrote it (renamed into place
    whole); "" when the process ended without writing it. Waits at most RELEASE_SECONDS."""
    deadline = time.monotonic() + RELEASE_SECONDS
    while time.monotonic() < deadline:
        if os.path.exists(path):
            return read_text(path).strip()
        if not process_runs(pid):
            return ""
        time.sleep(1)
    raise AssertionError("the second copy's build ahead did not end in %d s" % RELEASE_SECONDS)


def process_runs(pid):
    """Whether the process pid still runs (not ended, nor ended and not yet reaped)."""
    try:
        with open("/proc/%d/stat" % pid, encoding="utf-8", errors="replace") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def read_text(path):
    """The text of the file at path; "" when it cannot be read."""
    try:
        return read(path).decode("utf-8", errors="replace")
    except OSError:
        return ""


def tail(path, lines=60):
    """The last lines of the text file at path, or a note that there are none."""
    return "".join(read_text(path).splitlines(True)[-lines:]) or "(no output in %s)" % path


@functools.lru_cache(maxsize=None)
def signed_dist():
    """The release built again, signed with the test's certificate and key, into signed-dist
    of this run; made once. The build folders are the release's, whose programs are built
    already. Returns the folder."""
    folder = session_path("signed-dist")
    run(os.path.join(ROOT, "scripts", "release"), package(), timeout=RELEASE_SECONDS,
        env=signing_environment(KWOB_DIST_DIR=folder))
    return folder
