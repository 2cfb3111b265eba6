#!/usr/bin/env bash
# at_dpi.sh DPI WINE_RUN COMMAND...: runs COMMAND with WINE_RUN on a screen of DPI dots per
# inch, as the display scale of 100 %, 150 % or 200 % gives it on Windows, and then leaves
# the Wine prefix as it was. Wine reads the user's LogPixels value when a program starts.
set -euo pipefail
dpi=$1 wine_run=$2
shift 2
key='HKCU\Control Panel\Desktop'
"$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
trap '"$wine_run" reg delete "$key" /v LogPixels /f >/dev/null' EXIT
"$wine_run" "$@"
