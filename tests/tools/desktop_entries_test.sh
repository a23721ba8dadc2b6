#!/usr/bin/env bash
# The menu and autostart entries: valid desktop files that start the
# installed program (with "auto" at login) from folders with awkward names,
# and never a file the script did not write.
set -uo pipefail

script="$(cd "$(dirname "$0")/../.." && pwd)/tools/desktop-entries.sh"
. "$(dirname "$0")/checks.sh"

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

for name in "Wagenuhr" "Meine Programme/Wagenuhr" 'Geld $HOME' 'Zitat "x" `y`' 'back\slash'; do
  dir="$work/$name"
  fake_install "$dir"
  check "install into '$name'" "$script" install "$dir" > /dev/null
  check "menu entry for '$name' is valid" desktop-file-validate "$menu"
  check "autostart entry for '$name' is valid" desktop-file-validate "$auto"
  check "icon of '$name'" grep -qxF "Icon=$dir/wagenuhr.png" "$menu"
  if command -v gio > /dev/null; then
    check "menu entry starts '$name' without argument" test "$(launch "$menu")" = "$dir/FRISTWART|"
    check "autostart entry starts '$name' with auto" test "$(launch "$auto")" = "$dir/FRISTWART|auto"
  fi
  check "remove after '$name'" "$script" remove > /dev/null
  check "nothing left after '$name'" test ! -e "$menu" -a ! -e "$auto"
done

# The autostart can be switched off on its own, and on again.
fake_install "$work/Wagenuhr"
"$script" install "$work/Wagenuhr" > /dev/null
check "autostart-off" "$script" autostart-off > /dev/null
check "autostart entry gone" test ! -e "$auto"
check "menu entry stays" test -f "$menu"
check "autostart on again" "$script" install "$work/Wagenuhr" > /dev/null
check "autostart entry back" desktop-file-validate "$auto"
"$script" remove > /dev/null

# Entries the user wrote stay as they are.
mkdir -p "$(dirname "$menu")"
printf '[Desktop Entry]\nType=Application\nName=Mine\nExec=true\n' > "$menu"
before=$(cat "$menu")
fake_install "$work/p"
check "install refuses to replace a foreign entry" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work/p"
check "foreign entry unchanged by install" test "$(cat "$menu")" = "$before"
check "no autostart written beside a foreign entry" test ! -e "$auto"
"$script" remove > /dev/null 2>&1
check "foreign entry unchanged by remove" test "$(cat "$menu")" = "$before"
rm -f "$menu"

check "install refuses a folder without the program" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work"
mkdir -p "$work/100%"
fake_install "$work/100%"
check "install refuses a folder name with %" bash -c '! "$0" install "$1" 2> /dev/null' "$script" "$work/100%"

finish "desktop entries"
