#!/usr/bin/env bash
# at_dpi.sh DPI WINE_RUN COMMAND...: runs COMMAND with WINE_RUN on a screen of DPI dots per
# inch, as the display scale of 100 %, 150 % or 200 % gives it on Windows, and then puts the
# Wine prefix's value back as it was. Wine reads the user's LogPixels value (the one that
# winecfg sets) when a program starts; without it, the machine's value in
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts.
set -euo pipefail
dpi=$1 wine_run=$2
shift 2
key='HKCU\Control Panel\Desktop'
before=$("$wine_run" reg query "$key" /v LogPixels 2>/dev/null |
         awk '$1 == "LogPixels" { print $3 }' | tr -d '\r') || true
restore() {
    if [ -n "$before" ]; then
        "$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$((before))" /f >/dev/null
    else
        "$wine_run" reg delete "$key" /v LogPixels /f >/dev/null
    fi
}
"$wine_run" reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
trap restore EXIT
"$wine_run" "$@"
