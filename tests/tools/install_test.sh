#!/usr/bin/env bash
# The program installed as a folder of its own, and its menu and autostart
# entries pointing at it: started as a desktop starts it at login, the
# program runs with "auto" and keeps its register in that folder.
#
#   install_test.sh BUILD_DIR
set -uo pipefail

build=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$(dirname "$0")/checks.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
dir="$work/Meine Programme/Wagenuhr"

check "cmake --install" cmake --install "$build" --prefix "$dir" > /dev/null
check "program installed" test -x "$dir/FRISTWART"
check "icon installed" test -s "$dir/wagenuhr.png"
check "entries written" "$root/tools/desktop-entries.sh" install "$dir" > /dev/null
check "menu entry valid" desktop-file-validate "$menu"
check "autostart entry valid" desktop-file-validate "$auto"
check "menu entry names the program by its absolute path" grep -qxF "Exec=\"$dir/FRISTWART\"" "$menu"
check "autostart entry adds auto" grep -qxF "Exec=\"$dir/FRISTWART\" auto" "$auto"

# Started from elsewhere, the program finds its register beside itself.
(cd "$work" && "$dir/FRISTWART" auto)
check "FRISTWART auto ends with status 0" test $? -eq 0
check "register created beside the program" test -f "$dir/Fahrzeuge.dat"
check "nothing written where it was started" test ! -e "$work/Fahrzeuge.dat"

if command -v gio > /dev/null; then
  rm -f "$dir/Fahrzeuge.dat"
  gio launch "$auto" > /dev/null 2>&1
  for _ in $(seq 100); do [ -s "$dir/Fahrzeuge.dat" ] && break; sleep 0.1; done
  check "autostart entry started the program" test -s "$dir/Fahrzeuge.dat"
fi

check "entries removed" "$root/tools/desktop-entries.sh" remove > /dev/null
check "no entry left" test ! -e "$menu" -a ! -e "$auto"
check "program folder untouched by remove" test -x "$dir/FRISTWART"

finish "install and entries"
