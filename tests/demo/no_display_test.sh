#!/usr/bin/env bash
# Without a display, scripts/run says so in one line, shows the command under Xvfb, and fails.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
output="$(env -u DISPLAY -u WAYLAND_DISPLAY "$ROOT/scripts/run" --simulate 2>&1)"
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: exit status 0"; exit 1; }
[ "$(wc -l <<<"$output")" -eq 1 ] || { echo "FAIL: more than one line: $output"; exit 1; }
grep -q "no display" <<<"$output" || { echo "FAIL: does not say why: $output"; exit 1; }
grep -qF "xvfb-run -a scripts/run --simulate" <<<"$output" || { echo "FAIL: no xvfb-run command: $output"; exit 1; }
echo "PASS: $output"
