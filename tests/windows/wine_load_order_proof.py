#!/usr/bin/env python3
"""The installer's verdict on the game's d3d11.dll against Wine's own loader, row by row.

Each row is a prefix's registry values, the launcher's files and the WINEDLLOVERRIDES that
this launcher starts the game with (as its own source builds it). The native program (with
--prefix) and the Windows program (under Wine, started with the launcher's environment) install
into a real prefix; then a stand-in TS4_x64.exe that imports d3d11.dll is started in Game\\Bin
with that environment and says which d3d11.dll Wine gave it. The verdict must match it.

Usage: wine_load_order_proof.py WINE_RUN WINDOWS_PROGRAM NATIVE_PROGRAM FIXTURE_DIR
       [--share K/N] [-v] [TEST...]
With --share K/N, only the K-th of every N rows (counted from 1): N starts of the script, each in
a prefix of its own, run all the rows side by side.
Needs Wine and an X display (scripts/test-windows)."""

import contextlib
import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINE_RUN = WINDOWS_PROGRAM = NATIVE_PROGRAM = FIXTURE_DIR = None
WAIT_SECONDS = 120
NEW_WINE_PREFIX = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                               "new-wine-prefix")
GAME_DIR = "C:\\Games\\The Sims 4"
GAME_DLL_PATH = GAME_DIR + "\\Game\\Bin\\d3d11"  # the first name that Wine's loader tries
APP_KEY = "HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides"
GLOBAL_KEY = "HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides"

# What each launcher passes besides d3d11, so that the rows start the game as it does. The
# prefix holds no DXVK: of DXVK's entries only d3d11's is passed, since a native dxgi or
# d3d9 that is not there would keep Wine's own d3d11 from loading at all.
# Proton 9.0-203 (proton_9.0, 1a73b04e; 8.0-103 the same): its own overrides after the
# player's, DXVK's with them.
PROTON_OWN = "steam.exe=b;dotnetfx35.exe=b;dotnetfx35setup.exe=b;beclient.dll=b,n;" \
             "beclient_x64.dll=b,n"
PROTON_DXVK = PROTON_OWN + ";d3d11=n"
# Lutris 0.5.22 (159d7a21e): its own WINEDLLOVERRIDES, built from its override buckets.
LUTRIS_DXVK = "d3d11=n;winemenubuilder="
LUTRIS_PLAIN = "winemenubuilder="
# Bottles 51.21 (eb479197) to 66.7 (826e3936): the bottle's variable, then its DLL_Overrides,
# then its own.
BOTTLES_OWN = "winemenubuilder=''"
# Heroic 2.22.1 (37a9bef67) with Wine: the player's variable, then its own.
HEROIC_OWN = "winemenubuilder.exe=d"

STEAM_PREFIX = ".local/share/Steam/steamapps/compatdata/1222670/pfx"
LUTRIS_PREFIX = "Games/the-sims-4"
HEROIC_PREFIX = "Games/Heroic/Prefixes/default/Sims"
BOTTLES_PREFIX = ".local/share/bottles/bottles/Games"
PLAIN_PREFIX = ".wine"


def row(name, place, loads, launcher_files=None, app=None, glob=None, env=None,
        windows=True):
    """One row: `place` is where the prefix lies under the home, `launcher_files` maps paths
    under the home to their text ("{prefix}" stands for the prefix), `app` and `glob` the
    per-program and global values by name, `env` the WINEDLLOVERRIDES that the game starts
    with (None: unset), `loads` what Wine does: True (the mod), False (Wine's own), None (no
    d3d11 at all). `windows` is False where the Windows program's own test load of the mod's
    DLL follows a load order that keeps it out, so that it stops before its verdict."""
    return dict(name=name, place=place, loads=loads, files=launcher_files or {}, app=app or {},
                glob=glob or {}, env=env, windows=windows)


def steam_options(options):
    return {".local/share/Steam/userdata/1234/config/localconfig.vdf":
            '"UserLocalConfigStore" { "Software" { "Valve" { "Steam" { "apps" { "1222670" { '
            '"LaunchOptions" "%s" } } } } } }' % options.replace('"', '\\"')}


def lutris_game(text=""):
    return {".local/share/lutris/games/the-sims-4.yml": "game:\n  prefix: {prefix}\n" + text}


def heroic_game(text=""):
    return {".config/heroic/GamesConfig/Sims.json":
            '{"Sims": {"winePrefix": "{prefix}", "wineVersion": {"type": "wine", "bin": '
            '"/usr/bin/wine", "name": "Wine"}%s}}' % text}


def bottle(text):
    return {BOTTLES_PREFIX + "/bottle.yml": text}


ROWS = [
    # A prefix that no launcher keeps: the registry alone.
    row("plain", PLAIN_PREFIX, True),
    row("plain, global builtin", PLAIN_PREFIX, True, glob={"d3d11": "builtin"}),
    row("plain, global disabled", PLAIN_PREFIX, True, glob={"d3d11": ""}, windows=False),
    row("plain, global *d3d11 builtin", PLAIN_PREFIX, False, glob={"*d3d11": "builtin"}),
    row("plain, global *d3d11 native", PLAIN_PREFIX, True, glob={"*d3d11": "n"}),
    row("plain, per-program *d3d11 builtin", PLAIN_PREFIX, False, app={"*d3d11": "b"}),
    row("plain, global path builtin", PLAIN_PREFIX, False, glob={GAME_DLL_PATH: "b"}),
    row("plain, per-program path native over global *d3d11", PLAIN_PREFIX, True,
        app={GAME_DLL_PATH: "native"}, glob={"*d3d11": "b"}),
    row("plain, global path over per-program *d3d11", PLAIN_PREFIX, False,
        app={"*d3d11": "n"}, glob={GAME_DLL_PATH: "b"}),
    row("plain, the player's per-program builtin", PLAIN_PREFIX, False, app={"d3d11": "b"}),
    row("plain, the player's per-program N", PLAIN_PREFIX, True, app={"d3d11": "N"}),
    row("plain, per-program disabled", PLAIN_PREFIX, None, app={"d3d11": "d"}),
    # Started from the player's shell, whose WINEDLLOVERRIDES the native program has too.
    row("plain, the shell's builtin", PLAIN_PREFIX, False, env="d3d11=b"),
    row("plain, the shell's *d3d11 builtin", PLAIN_PREFIX, False, env="*d3d11=b"),
    row("plain, the shell's n,b over global *d3d11", PLAIN_PREFIX, False, env="d3d11=n,b",
        glob={"*d3d11": "b"}),
    row("plain, the shell's n,b", PLAIN_PREFIX, True, env="dxgi=b;d3d11=n,b"),
    # Steam with Proton: the launch options of the game.
    row("Steam, DXVK", STEAM_PREFIX, True, steam_options(""), env=PROTON_DXVK),
    row("Steam, DXVK, global *d3d11 builtin", STEAM_PREFIX, False, steam_options(""),
        glob={"*d3d11": "builtin"}, env=PROTON_DXVK),
    row("Steam, DXVK, global path builtin", STEAM_PREFIX, False, steam_options(""),
        glob={GAME_DLL_PATH: "builtin"}, env=PROTON_DXVK),
    row("Steam, PROTON_USE_WINED3D", STEAM_PREFIX, True,
        steam_options("PROTON_USE_WINED3D=1 %command%"), env=PROTON_OWN),
    row("Steam, PROTON_NO_D3D11", STEAM_PREFIX, None,
        steam_options("PROTON_NO_D3D11=1 %command%"), env=PROTON_DXVK + ";d3d11=",
        windows=False),
    row("Steam, the player's builtin before DXVK", STEAM_PREFIX, True,
        steam_options('WINEDLLOVERRIDES="d3d11=b" %command%'), env="d3d11=b;" + PROTON_DXVK),
    row("Steam, the player's builtin with WineD3D", STEAM_PREFIX, False,
        steam_options('WINEDLLOVERRIDES="d3d11=b" PROTON_USE_WINED3D=1 %command%'),
        env="d3d11=b;" + PROTON_OWN),
    # Lutris: its own WINEDLLOVERRIDES replaces the one of the game's system options.
    row("Lutris, DXVK", LUTRIS_PREFIX, True, lutris_game(), env=LUTRIS_DXVK),
    row("Lutris, no DXVK", LUTRIS_PREFIX, True, lutris_game("wine:\n  dxvk: false\n"),
        env=LUTRIS_PLAIN),
    row("Lutris, no DXVK, override builtin", LUTRIS_PREFIX, False,
        lutris_game("wine:\n  dxvk: false\n  overrides:\n    d3d11: builtin\n"),
        env="d3d11=b;" + LUTRIS_PLAIN),
    row("Lutris, no DXVK, override N dropped", LUTRIS_PREFIX, True,
        lutris_game("wine:\n  dxvk: false\n  overrides:\n    d3d11: N\n"), env=LUTRIS_PLAIN),
    row("Lutris, no DXVK, system env replaced", LUTRIS_PREFIX, True,
        lutris_game("wine:\n  dxvk: false\nsystem:\n  env:\n    WINEDLLOVERRIDES: d3d11=b\n"),
        env=LUTRIS_PLAIN),
    row("Lutris, DXVK, override n,b", LUTRIS_PREFIX, True,
        lutris_game("wine:\n  overrides:\n    d3d11: native,builtin\n"),
        env="d3d11=n,b;winemenubuilder="),
    # Bottles: DXVK is the prefix's global value; the bottle's variable and DLL_Overrides go
    # into the environment.
    row("Bottles, DXVK", BOTTLES_PREFIX, True, bottle("Parameters:\n  dxvk: true\n"),
        glob={"d3d11": "native,builtin"}, env=BOTTLES_OWN),
    row("Bottles, DXVK, variable builtin", BOTTLES_PREFIX, False,
        bottle("Parameters:\n  dxvk: true\nEnvironment_Variables:\n"
               "  WINEDLLOVERRIDES: d3d11=b\n"),
        glob={"d3d11": "native,builtin"}, env="d3d11=b;" + BOTTLES_OWN),
    row("Bottles, no DXVK", BOTTLES_PREFIX, True, bottle("Parameters:\n  dxvk: false\n"),
        env=BOTTLES_OWN),
    row("Bottles, DLL override builtin", BOTTLES_PREFIX, False,
        bottle("Parameters:\n  dxvk: false\nDLL_Overrides:\n  d3d11: builtin\n"),
        env="d3d11=builtin;" + BOTTLES_OWN),
    row("Bottles, variable builtin, DLL override n,b", BOTTLES_PREFIX, True,
        bottle("Parameters:\n  dxvk: false\nEnvironment_Variables:\n"
               "  WINEDLLOVERRIDES: d3d11=b\nDLL_Overrides:\n  d3d11: n,b\n"),
        env="d3d11=b;d3d11=n,b;" + BOTTLES_OWN),
    # Heroic with Wine: its DXVK is the prefix's global value, the player's variable before
    # its own.
    row("Heroic, DXVK", HEROIC_PREFIX, True, heroic_game(', "autoInstallDxvk": true'),
        glob={"d3d11": "native,builtin"}, env=HEROIC_OWN),
    row("Heroic, DXVK, variable builtin", HEROIC_PREFIX, False,
        heroic_game(', "autoInstallDxvk": true, "enviromentOptions": [{"key": '
                    '"WINEDLLOVERRIDES", "value": "d3d11=b"}]'),
        glob={"d3d11": "native,builtin"}, env="d3d11=b;" + HEROIC_OWN),
    row("Heroic, no DXVK", HEROIC_PREFIX, True, heroic_game(', "autoInstallDxvk": false'),
        env=HEROIC_OWN),
]


# The native program refuses to install while any process of the user runs a TS4_x64.exe; on
# a machine where other runs of these suites start their stand-in games, it runs with only its
# own processes in sight (a process namespace of its own, which needs root). No Wine process
# of its prefix runs meanwhile.
ALONE_IN_PROCESSES = ["unshare", "--pid", "--fork", "--mount-proc"] if os.geteuid() == 0 else []


@contextlib.contextmanager
def alone_with_the_game():
    """Held while the native program runs and while a stand-in game runs: without a process
    namespace, the other tests' stand-in games (this script runs in several tests side by
    side) must wait for the native program."""
    with open(os.path.join(tempfile.gettempdir(), "kwob-stand-in-game-%d.lock" % os.getuid()),
              "a") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def has_values(r):
    """Whether the row sets registry values."""
    return bool(r["app"] or r["glob"])


def reg_text(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


class Machine:
    """A real prefix of its own (scripts/new-wine-prefix), moved to where each row's launcher
    keeps it. Its programs run in sessions of one server: a cold start of Wine's system processes
    and their end after the last program cost seconds, a program started in a running session a
    fraction of one."""

    def __init__(self, work):
        self.work = work
        self.home = os.path.join(work, "home")
        os.makedirs(self.home)
        self.prefix = os.path.join(work, "prefix")
        self.user = os.environ.get("USER", "root")
        subprocess.run([NEW_WINE_PREFIX], env=self.environment("mscoree,mshtml="),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True,
                       timeout=WAIT_SECONDS)
        self.wait()
        self.pristine = os.path.join(work, "user.reg")
        shutil.copy(self.path("user.reg"), self.pristine)
        self.package = os.path.join(work, "package")
        os.makedirs(os.path.join(self.package, "KWOB"))
        os.makedirs(os.path.join(self.package, "KWOB Mod"))
        shutil.copy(os.path.join(FIXTURE_DIR, "d3d11_mod.dll"),
                    os.path.join(self.package, "d3d11.dll"))
        self.write(os.path.join(self.package, "KWOB", "Settings.ini"), "settings")
        self.write(os.path.join(self.package, "KWOB Mod", "kwob.package"), "mod")
        shutil.copy(WINDOWS_PROGRAM, os.path.join(self.package, "KWOBInstaller.exe"))

    @staticmethod
    def write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def game_bin(self):
        return self.path("drive_c", "Games", "The Sims 4", "Game", "Bin")

    def docs(self):
        return self.path("drive_c", "users", self.user, "Documents", "Electronic Arts",
                         "The Sims 4")

    def environment(self, overrides):
        env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=self.home)
        env.pop("WINEDLLOVERRIDES", None)
        if overrides is not None:
            env["WINEDLLOVERRIDES"] = overrides
        return env

    def wine(self, arguments, overrides="mscoree,mshtml=", cwd=None, check=True):
        """Runs a Windows program in the running session; its output goes to files, not pipes:
        the system processes that it starts inherit its output and last as long as the session,
        so a pipe would not close when the program ends."""
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            done = subprocess.run([WINE_RUN, *arguments], env=self.environment(overrides),
                                  cwd=cwd or self.work, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=WAIT_SECONDS)
            out.seek(0)
            err.seek(0)
            done.stdout, done.stderr = out.read(), err.read()
        if check and done.returncode != 0:
            raise AssertionError("wine %s: %s" % (arguments, done.stderr.decode()))
        return done

    def wait(self):
        """Waits until the prefix's server has ended and its process is gone: "wineserver -w"
        returns when the server lets go of its lock, a moment before the process ends, and
        the native program refuses while it sees the process."""
        subprocess.run(["wineserver", "-w"], env=self.environment(None), timeout=WAIT_SECONDS)
        deadline = time.monotonic() + WAIT_SECONDS
        while self.serving_processes():
            if time.monotonic() > deadline:
                raise AssertionError("Wine's server did not end: %s" % self.serving_processes())
            time.sleep(0.05)

    def serving_processes(self):
        """The processes whose working folder or open files are in the prefix's server folder
        (server-DEV-INODE, in a folder that depends on how Wine was built), as the native
        program finds them."""
        st = os.stat(self.prefix)
        name = "server-%x-%x" % (st.st_dev, st.st_ino)
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                links = [os.readlink("/proc/%s/cwd" % pid)]
                fds = "/proc/%s/fd" % pid
                links += [os.readlink(os.path.join(fds, fd)) for fd in os.listdir(fds)]
            except OSError:
                continue
            if any(name in (os.path.basename(link), os.path.basename(os.path.dirname(link)))
                   for link in links):
                found.append(int(pid))
        return found

    @contextlib.contextmanager
    def session(self):
        """One server for the programs run inside; afterwards it is ended, which saves the
        registry, and gone: the native program refuses while a server runs on its prefix, and
        the next row lays out the prefix's files."""
        subprocess.run(["wineserver", "-p"], env=self.environment(None), timeout=WAIT_SECONDS,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        try:
            yield
        finally:
            subprocess.run(["wineserver", "-k"], env=self.environment(None),
                           timeout=WAIT_SECONDS, stderr=subprocess.DEVNULL)
            self.wait()

    def lay_out(self, r):
        """The prefix at the row's place with the row's launcher files, the game in it with
        nothing installed; no server runs on it."""
        self.wait()
        place = os.path.join(self.home, r["place"])
        if place != self.prefix:
            os.makedirs(os.path.dirname(place), exist_ok=True)
            os.rename(self.prefix, place)
            self.prefix = place
        for folder in (".local/share/Steam/userdata", ".local/share/lutris",
                       ".config/heroic"):
            shutil.rmtree(os.path.join(self.home, folder), ignore_errors=True)
        for name in ("bottle.yml",):
            if os.path.exists(self.path(name)):
                os.remove(self.path(name))
        for relative, text in r["files"].items():
            self.write(os.path.join(self.home, relative), text.replace("{prefix}", self.prefix))
        shutil.copy(self.pristine, self.path("user.reg"))
        shutil.rmtree(self.path("drive_c", "Games"), ignore_errors=True)
        shutil.rmtree(os.path.dirname(self.docs()), ignore_errors=True)
        os.makedirs(self.game_bin())
        shutil.copy(os.path.join(FIXTURE_DIR, "d3d11_game.exe"),
                    os.path.join(self.game_bin(), "TS4_x64.exe"))
        self.write(os.path.join(self.docs(), "Options.ini"), "[options]\r\nforcedx9 = 1\r\n")
        os.makedirs(os.path.join(self.docs(), "Mods"))

    def import_values(self, r):
        """The row's registry values, imported by Wine's regedit in the running session."""
        if not has_values(r):
            return
        lines = ["REGEDIT4", ""]
        for key, values in ((APP_KEY, r["app"]), (GLOBAL_KEY, r["glob"])):
            if values:
                lines += ["[%s]" % key] + ['"%s"="%s"' % (reg_text(name), reg_text(value))
                                           for name, value in values.items()] + [""]
        self.write(os.path.join(self.work, "row.reg"), "\r\n".join(lines))
        self.wine(["regedit", "/S", "Z:" + os.path.join(self.work, "row.reg")
                   .replace("/", "\\")])

    def install_natively(self, r):
        """The native program's status and log lines, and what Wine then gave the game (as
        start_game; None when the install failed). Wine's server runs only around the
        registry import and the game: the native program refuses to edit a running prefix."""
        if has_values(r):
            with self.session():
                self.import_values(r)
        status, lines = self.run_native_program(r)
        if status != 0:
            return status, lines, None
        with self.session():
            return status, lines, self.start_game(r)

    def run_native_program(self, r):
        # A plain prefix's game starts from the player's own environment, which the native
        # program runs in too; a launcher's environment is the launcher's alone.
        env = self.environment(r["env"] if r["place"] == PLAIN_PREFIX else None)
        env.pop("WINEPREFIX")
        with alone_with_the_game():
            done = subprocess.run(
                [*ALONE_IN_PROCESSES, NATIVE_PROGRAM, "--unattended", "--mode", "install",
                 "--prefix", self.prefix,
                 "--install-dir", os.path.dirname(os.path.dirname(self.game_bin())),
                 "--docs-dir", self.docs(), "--package", self.package],
                env=env, cwd=self.work, capture_output=True, timeout=WAIT_SECONDS)
        lines = done.stdout.decode("utf-8").splitlines()
        # A refusal says why on standard error only, which the failure then shows.
        if done.returncode != 0:
            lines += ["stderr: " + line for line in done.stderr.decode("utf-8").splitlines()]
        return done.returncode, lines

    def install_under_wine(self, r):
        """As install_natively, for the Windows program: the import, the install and the game
        in one session."""
        with self.session():
            self.import_values(r)
            status, lines = self.run_windows_program(r)
            return status, lines, self.start_game(r) if status == 0 else None

    def run_windows_program(self, r):
        done = self.wine([os.path.join(self.package, "KWOBInstaller.exe"), "--unattended",
                          "--mode", "install", "--install-dir", GAME_DIR, "--docs-dir",
                          "C:\\users\\%s\\Documents\\Electronic Arts\\The Sims 4" % self.user],
                         overrides=r["env"], cwd=self.package, check=False)
        return done.returncode, done.stdout.decode("utf-8").splitlines()

    def start_game(self, r):
        """Which d3d11.dll Wine gave the stand-in game: True (the mod's), False (its own),
        None (none: the game did not start)."""
        with alone_with_the_game():
            done = self.wine([GAME_DIR + "\\Game\\Bin\\TS4_x64.exe"], overrides=r["env"],
                             cwd=self.game_bin(), check=False)
        said = done.stdout.decode().strip()
        if said not in ("mod", "wine"):
            return None
        return said == "mod"


def verdict_of(lines):
    """True, False or None (it cannot be told) from the log's last line."""
    last = lines[-1] if lines else ""
    if last.startswith("The game will load the mod's d3d11.dll:"):
        return True
    if "The game will not load the mod's d3d11.dll:" in last:
        return False
    if "It cannot be told whether the game will load the mod's d3d11.dll:" in last:
        return "unknown"
    return "no verdict: " + last


class WineLoadOrderProof(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="kwob-proof-")
        cls.machine = Machine(cls.temp)

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], env=cls.machine.environment(None))
        shutil.rmtree(cls.temp, ignore_errors=True)

    def check(self, program, install):
        table = []
        for r in ROWS[SHARE[0] - 1::SHARE[1]]:
            if program == "Windows" and not r["windows"]:
                continue
            with self.subTest(program=program, row=r["name"]):
                self.machine.lay_out(r)
                status, lines, loaded = install(r)
                self.assertEqual(status, 0, lines)
                verdict = verdict_of(lines)
                table.append("%-8s %-52s verdict %-7s Wine %s" % (program, r["name"], verdict,
                                                                  loaded))
                # A disabled d3d11 is "will not load": the game itself does not start.
                self.assertEqual(loaded, r["loads"], "Wine itself: " + r["name"])
                self.assertEqual(verdict, bool(r["loads"]), lines[-2:])
        print("\n" + "\n".join(table), file=sys.stderr)

    def test_the_native_programs_verdict_is_what_wine_loads(self):
        self.check("native", self.machine.install_natively)

    def test_the_windows_programs_verdict_is_what_wine_loads(self):
        self.check("Windows", self.machine.install_under_wine)


def share_of_rows(arguments):
    """(K, N) from "--share K/N" in `arguments`, which it removes; (1, 1) without it."""
    if "--share" not in arguments:
        return 1, 1
    at = arguments.index("--share")
    k, n = (int(part) for part in arguments[at + 1].split("/"))
    if not 1 <= k <= n:
        raise SystemExit("--share K/N needs 1 <= K <= N")
    del arguments[at:at + 2]
    return k, n


SHARE = (1, 1)

if __name__ == "__main__":
    WINE_RUN, WINDOWS_PROGRAM, NATIVE_PROGRAM, FIXTURE_DIR = (
        os.path.abspath(a) for a in sys.argv[1:5])
    rest = sys.argv[5:]
    SHARE = share_of_rows(rest)
    unittest.main(argv=[sys.argv[0], *rest])
