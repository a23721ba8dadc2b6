#!/usr/bin/env bash
# The program installed as a folder of its own, and its menu entry pointing
# at it: the program runs with "auto" from anywhere and keeps its register in
# that folder.
#
#   install_test.sh BUILD_DIR [BINDIR]
#
# BINDIR is the build's CMAKE_INSTALL_BINDIR ("." for a folder of its own),
# where the program, its workbook module and its icon go under the prefix.
set -uo pipefail

build=$1
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$(dirname "$0")/checks.sh"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
prefix="$work/Meine Programme/Wagenuhr"
bindir=${2:-.}
dir=$prefix
[ "$bindir" = . ] || dir="$prefix/$bindir"

check "cmake --install" cmake --install "$build" --prefix "$prefix" > /dev/null
check "program installed" test -x "$dir/FRISTWART"
check "icon installed" test -s "$dir/wagenuhr.png"
check "daily check's program installed beside it" test -x "$dir/wagenuhr-erinnern"
check "workbook module installed beside it" test -s "$dir/wagenuhr-workbooks.so"
check "only the program, its daily check, its workbook module and its icon installed" \
  test "$(ls "$dir")" = "$(printf 'FRISTWART\nwagenuhr-erinnern\nwagenuhr-workbooks.so\nwagenuhr.png')"
check "menu entry written" "$root/tools/desktop-entries.sh" install "$dir" > /dev/null
check "menu entry valid" desktop-file-validate "$menu"
check "menu entry names the program by its absolute path" grep -qxF "Exec=\"$dir/FRISTWART\"" "$menu"
check "no autostart entry written" test ! -e "$autostart_dir"

# Started from elsewhere, the program finds its register beside itself. The
# default register's example vehicle is overdue, so at login the program
# would ask; without a display it says so in a line instead, and ends.
(cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE \
  "$dir/FRISTWART" auto 2> "$work/said")
check "FRISTWART auto ends with status 1 without a display" test $? -eq 1
check "FRISTWART auto names the overdue vehicle" grep -q "^Wagenuhr: 1 Fahrzeug ist überfällig; " "$work/said"
check "register created beside the program" test -f "$dir/Fahrzeuge.dat"
check "nothing written where it was started" test ! -e "$work/Fahrzeuge.dat"
check "no autostart entry written by the start" test ! -e "$autostart_dir"

check "menu entry removed" "$root/tools/desktop-entries.sh" remove > /dev/null
check "no entry left" test ! -e "$menu"
check "program folder untouched by remove" test -x "$dir/FRISTWART"

finish "install and entries"
