#!/usr/bin/env bash
# Adds or removes, for the current user, the menu entry of Wagenuhr and its
# autostart entry (which starts the program with "auto" at login).
#
#   tools/desktop-entries.sh install DIR   DIR: the folder the program was installed to
#   tools/desktop-entries.sh autostart-off  only the autostart entry goes
#   tools/desktop-entries.sh remove         both go
#
# Only files this script wrote are ever replaced or removed.
set -euo pipefail

marker="X-Wagenuhr-Entry=true"
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
autostart="${XDG_CONFIG_HOME:-$HOME/.config}/autostart"
menu_file="$apps/wagenuhr.desktop"
auto_file="$autostart/wagenuhr-autostart.desktop"

usage() {
  echo "usage: $0 install DIR | autostart-off | remove" >&2
  exit 2
}

# True when the file is absent or was written by this script.
ours_or_absent() {
  [ ! -e "$1" ] && [ ! -L "$1" ] && return 0
  [ -f "$1" ] && [ ! -L "$1" ] && grep -qx "$marker" "$1"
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

write_entry() {
  local file=$1 exec_line=$2 icon=$3 extra=$4
  local tmp
  tmp=$(mktemp "$file.XXXXXX")
  {
    echo "[Desktop Entry]"
    echo "Type=Application"
    echo "Name=Wagenuhr"
    echo "GenericName=TÜV-Erinnerung"
    echo "Comment=Erinnert an die fälligen TÜV/HU-Termine der eigenen Fahrzeuge"
    echo "Exec=$exec_line"
    echo "Icon=$icon"
    echo "Terminal=false"
    echo "Categories=Office;"
    [ -n "$extra" ] && echo "$extra"
    echo "$marker"
  } > "$tmp"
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
    for f in "$menu_file" "$auto_file"; do
      ours_or_absent "$f" || { echo "$f exists and was not written by this script; left alone" >&2; exit 1; }
    done
    mkdir -p "$apps" "$autostart"
    write_entry "$menu_file" "$(exec_arg "$exe")" "$icon" ""
    write_entry "$auto_file" "$(exec_arg "$exe") auto" "$icon" "X-GNOME-Autostart-enabled=true"
    echo "Menüeintrag: $menu_file"
    echo "Autostart:   $auto_file"
    ;;
  remove | autostart-off)
    [ $# -eq 1 ] || usage
    files=("$auto_file")
    [ "$1" = remove ] && files+=("$menu_file")
    for f in "${files[@]}"; do
      if [ -e "$f" ] || [ -L "$f" ]; then
        if ours_or_absent "$f"; then
          rm -f "$f"
          echo "entfernt: $f"
        else
          echo "$f was not written by this script; left alone" >&2
        fi
      fi
    done
    ;;
  *)
    usage
    ;;
esac
