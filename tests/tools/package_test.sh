#!/usr/bin/env bash
# The Debian package: made by tools/make-package.sh, without lintian errors,
# its menu entry and AppStream metadata valid, installed and removed by apt.
# The installed program keeps each user's register in the user's data
# folder, and removing the package leaves it as it was. The daily reminder's
# systemd user units are installed, accepted by systemd and enabled for
# nobody.
#
# Installs and removes the package "wagenuhr" on this machine (a copy
# installed before is purged first), so it needs root and apt's mirror.
set -uo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "package: skipped: installing the package with apt needs root"
  exit 0
fi

root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$(dirname "$0")/checks.sh"
app_id="de.wagenuhr.Wagenuhr"
units=("/usr/lib/systemd/user/$app_id-erinnern.service" "/usr/lib/systemd/user/$app_id-erinnern.timer")
export DEBIAN_FRONTEND=noninteractive
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

# Runs COMMAND with its output in a log that is shown when it fails.
logged() {
  "$@" > "$work/log" 2>&1 || { tail -n 30 "$work/log"; return 1; }
}

echo "== Making the package"
if ! timeout 1800 "$root/tools/make-package.sh" > "$work/make.log" 2>&1; then
  tail -n 40 "$work/make.log"
  check "tools/make-package.sh" false
  finish package
  exit
fi
deb=$(tail -n 1 "$work/make.log")
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
echo "$deb"
check "package file named as Debian names it" test "$(basename "$deb")" = "wagenuhr_${version}_${arch}.deb"

echo "== lintian"
timeout 300 lintian --display-info "$deb" > "$work/lintian" 2>&1
status=$?
grep -v '^running with root privileges' "$work/lintian"
check "lintian ran and reports no error" test "$status" -eq 0
check "no error among lintian's tags" bash -c '! grep -q "^E:" "$0"' "$work/lintian"

echo "== Contents"
staged="$work/staged"
dpkg-deb -x "$deb" "$staged"
share="$staged/usr/share"
check "desktop-file-validate" desktop-file-validate "$share/applications/$app_id.desktop"
check "appstreamcli validate --no-net" logged appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  check "icon of ${size} px is ${size} x ${size}" bash -c 'file -b "$0" | grep -q "^PNG image data, $1 x $1,"' "$png" "$size"
done
check "no placeholder left in the texts" bash -c '! grep -rlE "@[A-Z_]+@" "$0"' "$share"
check "the changelog's newest entry is this version" \
  bash -c 'zcat "$0" | head -n 1 | grep -q "^wagenuhr ($1) "' "$share/doc/wagenuhr/changelog.gz" "$version"
check "the metadata's newest release is this version" \
  bash -c 'grep -m 1 "<release " "$0" | grep -qF "version=\"$1\""' "$share/metainfo/$app_id.metainfo.xml" "$version"

echo "== Installing"
if dpkg-query -W -f='${db:Status-Status}' wagenuhr 2> /dev/null | grep -qv not-installed; then
  echo "wagenuhr was installed: purged first"
  logged timeout 600 apt-get purge -y -q wagenuhr
fi
module="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wagenuhr/wagenuhr-workbooks.so"
check "apt-get install" logged timeout 600 apt-get install -y -q "$deb"
check "/usr/bin/FRISTWART installed" test -x /usr/bin/FRISTWART
files=$(dpkg -L wagenuhr)
for f in /usr/bin/FRISTWART /usr/libexec/wagenuhr/wagenuhr-erinnern "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png \
  "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" /usr/share/man/man1/FRISTWART.1.gz "${units[@]}" \
  /usr/share/doc/wagenuhr/copyright /usr/share/doc/wagenuhr/changelog.gz "$module"; do
  check "dpkg -L lists $f" grep -qxF "$f" <<< "$files"
done
# The workbook module, loaded when a workbook is read or written: the
# package depends on what it needs, and the program names none of it.
check "the workbook module's libraries are all there" bash -c '! ldd "$0" | grep -q "not found"' "$module"
check "the program does not name the workbook libraries" \
  bash -c '! readelf -d /usr/bin/FRISTWART | grep -E "NEEDED.*(libzip|libxlsxwriter|libexpat)"'
check "the package depends on libzip and libxlsxwriter" \
  bash -c 'dpkg-deb -f "$0" Depends | grep -q "libzip" && dpkg-deb -f "$0" Depends | grep -q "libxlsxwriter"' "$deb"
check "man finds the man page" test "$(man -w FRISTWART 2> /dev/null)" = /usr/share/man/man1/FRISTWART.1.gz
# With the program and the man page the units name in place; a warning
# counts as a failure too.
check "systemd-analyze --user verify accepts the units without a word" bash -c \
  'out=$(timeout 120 systemd-analyze --user verify "$@" 2>&1); status=$?; printf "%s" "$out"; test "$status" -eq 0 -a -z "$out"' \
  verify "${units[@]}"
check "the timer enabled for nobody" \
  test "$(systemctl --global is-enabled "$app_id-erinnern.timer" 2> /dev/null)" = disabled
enabled=$(find /etc/systemd /usr/lib/systemd -path '*.wants/*' -name "$app_id*" 2> /dev/null)
[ -z "$enabled" ] || echo "enabled: $enabled"
check "no link in a .wants folder" test -z "$enabled"

# Starts the installed program at login as root with a fresh HOME (and the
# further variables given) and no display: the default register's example
# vehicle is overdue, so the program says in a line what it would ask and
# ends, leaving its register in the data folder DIR.
registers=()
start_at_login() {
  local what=$1 home=$2 dir=$3
  shift 3
  mkdir -p "$home"
  (cd "$work" && env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE HOME="$home" "$@" \
    timeout 60 /usr/bin/FRISTWART auto 2> "$work/said")
  check "$what: FRISTWART auto ends with status 1 without a display" test $? -eq 1
  check "$what: it names the overdue vehicle" grep -q "^Wagenuhr: 1 Fahrzeug ist überfällig; " "$work/said"
  check "$what: register in $dir" test -s "$dir/Fahrzeuge.dat"
  check "$what: its folder closed to other users" test "$(( 0$(stat -c %a "$dir" 2> /dev/null || echo 777) & 077 ))" -eq 0
  check "$what: no autostart entry written" test ! -e "$home/.config/autostart"
  check "$what: no systemd unit or link written" test ! -e "$home/.config/systemd"
  registers+=("$dir/Fahrzeuge.dat")
  cp -p "$dir/Fahrzeuge.dat" "$work/register-${#registers[@]}" 2> /dev/null
}

echo "== Starting the installed program"
beside=/usr/bin/Fahrzeuge.dat
[ -e "$beside" ] && beside_before=yes || beside_before=""
start_at_login "XDG_DATA_HOME unset" "$work/h1" "$work/h1/.local/share/Wagenuhr"
start_at_login "XDG_DATA_HOME empty" "$work/h2" "$work/h2/.local/share/Wagenuhr" XDG_DATA_HOME=
start_at_login "XDG_DATA_HOME set" "$work/h3" "$work/h3/daten/Wagenuhr" XDG_DATA_HOME="$work/h3/daten"
check "XDG_DATA_HOME set: nothing in ~/.local/share" test ! -e "$work/h3/.local/share/Wagenuhr"
check "nothing written beside the installed program" test -n "$beside_before" -o ! -e "$beside"
# A program that missed the data folder leaves no file of its own behind.
[ -n "$beside_before" ] || rm -f "$beside"
check "nothing written where it was started" test ! -e "$work/Fahrzeuge.dat"

echo "== Removing"
check "apt-get remove" logged timeout 600 apt-get remove -y -q wagenuhr
check "dpkg -L knows the package no more" bash -c '! dpkg -L wagenuhr > /dev/null 2>&1'
left=()
while IFS= read -r f; do
  if [ -n "$f" ] && [ ! -d "$f" ] && { [ -e "$f" ] || [ -L "$f" ]; }; then left+=("$f"); fi
done <<< "$files"
[ "${#left[@]}" -eq 0 ] || printf 'left: %s\n' "${left[@]}"
check "every file of the package gone" test "${#left[@]}" -eq 0
check "/usr/bin/FRISTWART gone" test ! -e /usr/bin/FRISTWART
check "/usr/share/doc/wagenuhr gone" test ! -e /usr/share/doc/wagenuhr
ours=$(find /usr/share -name "$app_id*" -o -name 'FRISTWART*' -o -name 'wagenuhr*' 2> /dev/null)
[ -z "$ours" ] || echo "left: $ours"
check "nothing of ours left under /usr/share" test -z "$ours"
# apt knows a package installed from a file only while it is installed.
check "dpkg --purge" logged timeout 600 dpkg --purge wagenuhr
check "dpkg knows nothing of the package after purge" \
  bash -c 'case $(dpkg-query -W -f="\${db:Status-Status}" wagenuhr 2> /dev/null) in "" | not-installed) ;; *) exit 1 ;; esac'
for i in "${!registers[@]}"; do
  check "register ${registers[i]} stays byte for byte" cmp -s "${registers[i]}" "$work/register-$((i + 1))"
done

finish package
