#!/usr/bin/env bash
# Installs and uninstalls KWOB through scripts/run on a fresh demo sandbox, pressing the keys a
# player would, and checks the sandbox: everything installed, then everything back as it was
# except the game's Options.ini, which keeps forcedx9 switched off and its backup.
# Arguments: the folder for the screenshots (directories page, install log at its start and
# end, uninstall log); optionally a new folder for the sandbox, removed afterwards (default: a
# temporary one), so that the paths in the screenshots stay the same from run to run.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
SHOTS="$1"
if [ -n "${2:-}" ]; then
  mkdir "$2" || { echo "FAIL: $2 exists already" >&2; exit 1; }
  WORK="$2"
else
  WORK="$(mktemp -d)"
fi
export KWOB_DEMO_DIR="$WORK/demo"
INSTALLER_PID=""

cleanup() {
  if [ -n "$INSTALLER_PID" ] && kill -0 "$INSTALLER_PID" 2>/dev/null; then kill "$INSTALLER_PID"; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[ -n "${DISPLAY:-}" ] || fail "no display: run the tests under xvfb-run"
mkdir -p "$SHOTS"

# Starts scripts/run with the given arguments in the background.
start_installer() {
  "$ROOT/scripts/run" "$@" >"$WORK/run.log" 2>&1 &
  INSTALLER_PID=$!
}

# The window driver's command line: window, press, turn, shoot, scroll-to-end (see the
# module). Every step waits for the window and for the screen to settle; `turn` also for the
# page to change, so nothing here sleeps for a guessed time.
drive() {
  python3 "$ROOT/tests/support/window_driver.py" "$@" || fail "$*"
}
window() { drive window "$1"; }
press() { drive press "$@"; }
turn() { drive turn "$@"; }
shoot() { drive shoot "$1" "$SHOTS/$2.png"; }
scroll_log_to_end() { drive scroll-to-end "$1"; }

# Waits until the test "$@" holds, for a minute at most.
wait_until() {
  local tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -le 120 ] || fail "never: $*"
    sleep 0.5
  done
}

wait_for_exit() {
  timeout 30 tail --pid="$INSTALLER_PID" -f /dev/null || fail "the installer did not end"
  INSTALLER_PID=""
}

# Every entry under $1, one line each, sorted: kind, path and, for files, a checksum; links
# with their targets.
snapshot() {
  (cd "$1" && find . -mindepth 1 | while IFS= read -r entry; do
    if [ -L "$entry" ]; then
      echo "link $entry -> $(readlink "$entry")"
    elif [ -d "$entry" ]; then
      echo "dir $entry"
    else
      echo "file $entry $(md5sum <"$entry" | cut -d' ' -f1)"
    fi
  done) | LC_ALL=C sort
}

# --- Install, as a new player: no arguments, "Install" in the mode dialog. ---
start_installer
press "What's Up?" Return
window "KWOB Install Wizard" >/dev/null
before="$(snapshot "$KWOB_DEMO_DIR")"

prefix="$KWOB_DEMO_DIR/prefix"
game="$prefix/drive_c/Program Files/EA Games/The Sims 4"
docs="$prefix/drive_c/users/$(id -un)/Documents/Electronic Arts/The Sims 4"

turn "KWOB Install Wizard" alt+n
turn "KWOB Install Wizard" alt+n
shoot "KWOB Install Wizard" install-directories
press "KWOB Install Wizard" alt+n
press "Continue Installation?" alt+y
wait_until test -e "$docs/Options.ini.backup"
shoot "KWOB Install Wizard" install-log-start
scroll_log_to_end "KWOB Install Wizard"
shoot "KWOB Install Wizard" install-log
press "KWOB Install Wizard" alt+f
wait_for_exit

[ -f "$game/Game/Bin/d3d11.dll" ] || fail "d3d11.dll was not installed"
[ -f "$docs/Mods/KWOB Mod/KWOB.package" ] || fail "the mod folder was not installed"
[ -f "$docs/KWOB/Readme.txt" ] || fail "the documents folder was not installed"
# Tillwick runs inside the prefix: it is told the game folder's Windows path, in a file with
# Windows' line ends.
printf '[general]\r\ninstallDirectory = "%s"' 'C:\\Program Files\\EA Games\\The Sims 4' |
  cmp -s - "$docs/KWOB/Tillwick.ini" ||
  fail "Tillwick.ini does not name the detected game folder: $(cat "$docs/KWOB/Tillwick.ini")"
grep -q $'^forcedx9 = 0\r$' "$docs/Options.ini" || fail "forcedx9 was not switched off"

# --- Uninstall. ---
start_installer --mode uninstall
turn "Uninstall Wizard" alt+n
press "Uninstall Wizard" alt+n
press "Ready to Uninstall?" alt+y
wait_until test ! -e "$docs/KWOB"
scroll_log_to_end "Uninstall Wizard"
shoot "Uninstall Wizard" uninstall-log
press "Uninstall Wizard" alt+f
wait_for_exit

# Back to the first state, except Options.ini: changed, and its backup beside it.
options_line="$(grep -F "/Options.ini " <<<"$before")"
expected="$( (grep -vF "/Options.ini " <<<"$before"
  echo "file ./${docs#"$KWOB_DEMO_DIR/"}/Options.ini $(md5sum <"$docs/Options.ini" | cut -d' ' -f1)"
  echo "file ./${docs#"$KWOB_DEMO_DIR/"}/Options.ini.backup ${options_line##* }") | LC_ALL=C sort)"
after="$(snapshot "$KWOB_DEMO_DIR")"
diff <(echo "$expected") <(echo "$after") || fail "the sandbox is not back to its first state"
sed 's/^forcedx9 = 1/forcedx9 = 0/' "$docs/Options.ini.backup" | cmp -s - "$docs/Options.ini" ||
  fail "Options.ini differs from its backup in more than forcedx9"
echo "PASS: installed and uninstalled; screenshots in $SHOTS"
