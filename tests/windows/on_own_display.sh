#!/usr/bin/env bash
# on_own_display.sh COMMAND...: runs COMMAND on a virtual X display of its own, so that a test
# that drives windows with the keyboard (xdotool) finds only its own windows there and runs
# beside the tests that open windows on the run's display. Xvfb picks a free display number
# itself (-displayfd): two of these, or another run's xvfb-run, starting at the same moment
# cannot take the same number. The display does not reset when its last client leaves
# (-noreset): while it resets it refuses the next program and xdotool.
set -euo pipefail
numbers=$(mktemp -d "${TMPDIR:-/tmp}/kwob-display.XXXXXX")
mkfifo "$numbers/fd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$numbers/fd" \
    >/dev/null 2>&1 &
server=$!
stop() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$numbers"
}
trap stop EXIT
# Xvfb writes the number once it accepts connections; it ends the line with a newline.
read -r number <"$numbers/fd" || { echo "on_own_display.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$number
"$@"
