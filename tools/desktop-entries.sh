#!/usr/bin/env bash
# Adds or removes, for the current user, the menu entry of a copy of
# Wagenuhr installed into a folder of its own (the package brings its own).
# The entry has the package's desktop id, so it stands in for the package's
# entry where both are there. Whether the program starts at login is
# switched in its info panel; this script writes no autostart entry.
#
#   tools/desktop-entries.sh install DIR   DIR: the folder the program was installed to
#   tools/desktop-entries.sh remove        the menu entry goes, and the one an
#                                          older version of this script wrote
#
# Only files this script wrote are ever replaced or removed.
set -euo pipefail

app_id="de.wagenuhr.Wagenuhr"
template="$(dirname "$0")/../packaging/desktop-entry.desktop.in"
marker="X-Wagenuhr-Entry=true"
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
menu_file="$apps/$app_id.desktop"
# The menu entry of an older version of this script.
old_menu_file="$apps/wagenuhr.desktop"

usage() {
  echo "usage: $0 install DIR | remove" >&2
  exit 2
}

# True when the file is absent or was written by this script.
ours_or_absent() {
  [ ! -e "$1" ] && [ ! -L "$1" ] && return 0
  [ -f "$1" ] && [ ! -L "$1" ] && grep -qx "$marker" "$1"
}

# Removes the file when this script wrote it.
remove_ours() {
  if [ -e "$1" ] || [ -L "$1" ]; then
    if ours_or_absent "$1"; then
      rm -f "$1"
      echo "entfernt: $1"
    else
      echo "$1 was not written by this script; left alone" >&2
    fi
  fi
}

# One argument of an Exec line: in double quotes, with the characters that
# must be escaped inside them escaped, then backslashes doubled for the
# desktop file's string value.
exec_arg() {
  local s=$1
  s=${s//\\/\\\\}
  s=${s//\"/\\\"}
  s=${s//\`/\\\`}
  s=${s//\$/\\\$}
  s=${s//\\/\\\\}
  printf '"%s"' "$s"
}

# The package's menu entry, with this copy's program and icon.
write_entry() {
  local file=$1 exec_line=$2 icon=$3
  local tmp line
  tmp=$(mktemp "$file.XXXXXX")
  while IFS= read -r line; do
    case $line in
      Exec=*) echo "Exec=$exec_line" ;;
      Icon=*) echo "Icon=$icon" ;;
      *) echo "$line" ;;
    esac
  done < "$template" > "$tmp"
  echo "$marker" >> "$tmp"
  chmod 0644 "$tmp"
  mv -f "$tmp" "$file"
}

case "${1:-}" in
  install)
    [ $# -eq 2 ] || usage
    dir=$(cd "$2" && pwd -P)
    exe="$dir/FRISTWART"
    icon="$dir/wagenuhr.png"
    [ -x "$exe" ] || { echo "$exe: no program there (install it first with cmake --install)" >&2; exit 1; }
    [ -f "$icon" ] || { echo "$icon: no icon there" >&2; exit 1; }
    # Desktops read a line break as the entry's end, and some of them take
    # the %% that stands for % in an Exec line literally.
    case "$dir" in
      *$'\n'* | *$'\r'* | *%*) echo "$dir: a folder name with a line break or % cannot stand in a menu entry" >&2; exit 1 ;;
    esac
    ours_or_absent "$menu_file" || { echo "$menu_file exists and was not written by this script; left alone" >&2; exit 1; }
    mkdir -p "$apps"
    write_entry "$menu_file" "$(exec_arg "$exe")" "$icon"
    echo "Menüeintrag: $menu_file"
    ours_or_absent "$old_menu_file" && remove_ours "$old_menu_file"
    ;;
  remove)
    [ $# -eq 1 ] || usage
    for f in "$menu_file" "$old_menu_file"; do
      remove_ours "$f"
    done
    ;;
  *)
    usage
    ;;
esac
