#!/usr/bin/env bash
# Makes the desktop hand "velmora:" links to the program: installs velmora.desktop for the
# user and makes it the default handler of x-scheme-handler/velmora.
#   install-desktop-entry.sh /path/to/velmora
set -euo pipefail
program=$(realpath "${1:?usage: $0 PROGRAM}")
here=$(dirname "$(realpath "$0")")
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
# Exec quoting of the desktop entry format: the path in double quotes, with ", `, $ and \
# escaped by a backslash (and the backslash itself written twice once more for the
# string-value level); a literal % is written %%.
quoted=$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g' -e 's/%/%%/g')
exec_line="\"$quoted\""
sed_exec=$(printf '%s' "$exec_line" | sed -e 's/[&|\\]/\\&/g')
sed -e "s|@EXEC@|$sed_exec|" "$here/velmora.desktop.in" >"$apps/velmora.desktop.tmp"
mv "$apps/velmora.desktop.tmp" "$apps/velmora.desktop"
if command -v gio >/dev/null; then
  gio mime x-scheme-handler/velmora velmora.desktop >/dev/null
elif command -v xdg-mime >/dev/null; then
  xdg-mime default velmora.desktop x-scheme-handler/velmora
else
  echo "neither gio nor xdg-mime found: set velmora.desktop as the handler of x-scheme-handler/velmora" >&2
  exit 1
fi
command -v update-desktop-database >/dev/null && update-desktop-database "$apps" 2>/dev/null || true
echo "installed $apps/velmora.desktop for $program"
