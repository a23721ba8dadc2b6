#!/usr/bin/env bash
# The menu entry of a copy in a folder of its own: a valid desktop file that
# starts the installed program from folders with awkward names, no autostart
# entry beside it, and never a file the script did not write.
set -uo pipefail

script="$(cd "$(dirname "$0")/../.." && pwd)/tools/desktop-entries.sh"
. "$(dirname "$0")/checks.sh"
apps="$HOME/.local/share/applications"
old_menu="$apps/wagenuhr.desktop"

# A stand-in for the installed program that records how it was started.
fake_install() {
  mkdir -p "$1"
  printf '#!/bin/sh\nprintf "%%s|%%s" "$0" "$*" > "%s/started"\n' "$work" > "$1/FRISTWART"
  chmod +x "$1/FRISTWART"
  printf 'png' > "$1/wagenuhr.png"
}

# Starts a desktop entry the way a desktop does, when gio is there.
launch() {
  rm -f "$work/started"
  command -v gio > /dev/null || return 0
  gio launch "$1" > /dev/null 2>&1
  for _ in $(seq 50); do [ -f "$work/started" ] && break; sleep 0.1; done
  cat "$work/started" 2> /dev/null
}

# The menu entry as an older version of this script wrote it.
old_entry() {
  mkdir -p "$(dirname "$1")"
  printf '[Desktop Entry]\nType=Application\nName=Wagenuhr\nExec=true\nX-Wagenuhr-Entry=true\n' > "$1"
}

for name in "Wagenuhr" "Meine Programme/Wagenuhr" 'Geld $HOME' 'Zitat "x" `y`' 'back\slash'; do
  dir="$work/$name"
  fake_install "$dir"
  check "install into '$name'" "$script" install "$dir" > /dev/null
  check "menu entry for '$name' is valid" desktop-file-validate "$menu"
  check "icon of '$name'" grep -qxF "Icon=$dir/wagenuhr.png" "$menu"
  check "no autostart entry for '$name'" test ! -e "$autostart_dir"
  if command -v gio > /dev/null; then
    check "menu entry starts '$name' without argument" test "$(launch "$menu")" = "$dir/FRISTWART|"
  fi
  check "remove after '$name'" "$script" remove > /dev/null
  check "nothing left after '$name'" test ! -e "$menu"
done

# The entry has the package's texts, with this copy's program and icon.
fake_install "$work/Wagenuhr"
"$script" install "$work/Wagenuhr" > /dev/null
check "German name of the package's entry" grep -qxF "GenericName=TÜV-Erinnerung" "$menu"
check "keywords of the package's entry" grep -q "^Keywords=.*Hauptuntersuchung;" "$menu"
check "no placeholder left" bash -c '! grep -q @ "$0"' "$menu"
"$script" remove > /dev/null

# The menu entry an older version wrote: install replaces it, and remove
# takes it where install did not run.
old_entry "$old_menu"
check "install beside the old entry" "$script" install "$work/Wagenuhr" > /dev/null
check "old menu entry gone with install" test ! -e "$old_menu"
check "remove after install" "$script" remove > /dev/null
check "new menu entry gone with remove" test ! -e "$menu"
old_entry "$old_menu"
check "remove with the old entry" "$script" remove > /dev/null
check "old menu entry gone with remove" test ! -e "$old_menu"

# Entries the user wrote stay as they are.
mkdir -p "$apps"
printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n' > "$menu"
printf '[Desktop Entry]\nType=Application\nName=Old mine\nExec=true\n' > "$old_menu"
before=$(cat "$menu" "$old_menu")
fake_install "$work/p"
check "install refuses to replace a foreign entry" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work/p"
check "foreign entries unchanged by install" test "$(cat "$menu" "$old_menu")" = "$before"
"$script" remove > /dev/null 2>&1
check "foreign entries unchanged by remove" test "$(cat "$menu" "$old_menu")" = "$before"
rm -f "$menu" "$old_menu"

check "install refuses a folder without the program" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work"
mkdir -p "$work/100%"
fake_install "$work/100%"
check "install refuses a folder name with %" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work/100%"

finish "desktop entries"
