#!/bin/sh
# Adds KWOB Installer, as it lies in this folder, to the desktop's menu for this user only
# (no root needed): its desktop entry goes to ~/.local/share/applications and its icon to
# ~/.local/share/icons. The entry starts the program in this folder, so run this again after
# moving the folder. With --remove it takes both away again.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/kwob-installer.desktop
icon=$data/icons/hicolor/256x256/apps/kwob-installer.png

# A text as a desktop entry's string value: a backslash is written as two.
string_value() { printf '%s' "$1" | sed -e 's/\\/\\\\/g'; }

# A path as one argument of a desktop entry's Exec line: quoted, with \ " ` $ escaped inside
# the quotes and % doubled, then written as a string value.
exec_argument() {
    string_value "\"$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')\""
}

if [ "${1:-}" = --remove ]; then
    rm -f "$entry" "$icon"
    echo "KWOB Installer was taken out of the menu."
    exit 0
fi
case "$here" in
    *'
'*) echo "The folder's name holds a line break; move KWOB Installer to another folder." >&2
        exit 1 ;;
esac

mkdir -p "$(dirname "$entry")" "$(dirname "$icon")"
cp "$here/kwob-installer.png" "$icon"
# The entry as shipped, with the program and the icon where they lie, started in this folder,
# where the mod's files are.
# The lines go to awk through the environment, which keeps their backslashes as they are.
exec_line="Exec=$(exec_argument "$here/kwob-installer")" \
path_line="Path=$(string_value "$here")" \
icon_line="Icon=$(string_value "$icon")" \
awk '
    /^Exec=/ { print ENVIRON["exec_line"]; print ENVIRON["path_line"]; next }
    /^Icon=/ { print ENVIRON["icon_line"]; next }
    /^Path=/ { next }
    { print }' "$here/kwob-installer.desktop" >"$entry.new"
mv "$entry.new" "$entry"
command -v update-desktop-database >/dev/null 2>&1 &&
    update-desktop-database "$(dirname "$entry")" >/dev/null 2>&1 || true
echo "KWOB Installer is in the menu now (Games). Its entry: $entry"
