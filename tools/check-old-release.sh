#!/usr/bin/env bash
# Checks that the previous release keeps a register with further kinds of
# deadline as this version writes it: it reads, sorts and saves the file and
# writes back the same bytes.
#
#   tools/check-old-release.sh OLD_BUILD [NEW_BUILD]      (NEW_BUILD: build-rel)
#
# OLD_BUILD is a build of the previous release with its FRISTWART target
# built (its sources are the build's source folder); NEW_BUILD a build of
# this version with its benchmarks (wagenuhr_register_cli).
#
# Two registers of 300 vehicles with five further kinds (the four usual ones
# and one of the firm's own), nothing due this month, so that the window
# asks nothing at its start:
#   saved      as this version saves it (generated, then read, sorted and
#              saved by `wagenuhr_register_cli sort`): the previous release
#              must write back the very same bytes;
#   generated  as the generator writes it, rows out of order and some blank
#              cells as "": the previous release must write what this version
#              writes of it.
# Each goes through the previous release twice:
#   register code  a small program built from its sources that calls
#                  LoadGridFromFile, SortGridRows by the TÜV/HU and
#                  SaveGridToFile, as its window reads and saves;
#   program        its FRISTWART on a fresh Xvfb of its own (bench/xvfb.sh):
#                  "B&earbeiten" and "&Speichern" on the first vehicle, by
#                  their keys through xdotool, which saves the register as the
#                  window holds it; the check waits for the file to be
#                  replaced.
# Ends with status 0 when every result is the expected file, 1 otherwise.
set -euo pipefail

[[ $# -ge 1 ]] || { echo "Aufruf: tools/check-old-release.sh ALTER_BUILD [NEUER_BUILD]" >&2; exit 2; }
old_build=$(cd "$1" && pwd)
new_build=$(cd "${2:-build-rel}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
old_source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$old_build/CMakeCache.txt")
old_program="$old_build/src/app/FRISTWART"
cli="$new_build/bench/wagenuhr_register_cli"
for f in "$old_program" "$old_build/src/register/libwagenuhr_register.a" "$old_build/src/platform/libwagenuhr_platform.a" "$cli"; do
    [[ -e $f ]] || { echo "check-old-release.sh: $f not found; build it first" >&2; exit 1; }
done
for tool in xdotool Xvfb pkg-config c++; do
    command -v "$tool" >/dev/null || { echo "check-old-release.sh: $tool is missing" >&2; exit 1; }
done
export LC_ALL=de_DE.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-old-release.XXXXXX")
program_pid=""
source "$here/../bench/xvfb.sh"
cleanup() {
    if [[ -n $program_pid ]]; then kill "$program_pid" 2>/dev/null; wait "$program_pid" 2>/dev/null; fi
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

# The previous release's register code, read and saved as its window does.
cat > "$work/resave.cpp" <<'CPP'
// Reads a register, sorts it by the TÜV/HU and saves it to a second file.
#include "register/data_file.h"
#include "register/table_ops.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    try {
        wagenuhr::VehicleTable table;
        wagenuhr::LoadGridFromFile(table, argv[1]);
        wagenuhr::SortGridRows(table, 2);
        wagenuhr::SaveGridToFile(table, argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
CPP
# shellcheck disable=SC2046
c++ -std=c++20 -O2 -I"$old_source/src" "$work/resave.cpp" \
    "$old_build/src/register/libwagenuhr_register.a" "$old_build/src/platform/libwagenuhr_platform.a" \
    $(pkg-config --libs icu-i18n icu-uc) -pthread -o "$work/resave"

# The registers, and what the previous release must write of each.
"$cli" gen 300 "$work/generated.dat" 5 nichts-diesen-monat
cp "$work/generated.dat" "$work/saved.dat"
"$cli" sort "$work/saved.dat"
cp "$work/saved.dat" "$work/saved.expected"
cp "$work/saved.dat" "$work/generated.expected"
echo "register: $(sed -n 3p "$work/saved.dat" | iconv -f WINDOWS-1252 -t UTF-8 | tr -d '\r')"
blanks() {  # FILE: how many cells of the further kinds hold " " and ""
    python3 - "$1" <<'PY'
import csv, sys
cells = [cell for row in list(csv.reader(open(sys.argv[1], encoding="cp1252", newline="")))[3:] for cell in row[3:]]
print(f'{cells.count(" ")} " ", {cells.count("")} ""')
PY
}
echo "  $(sed -n 1p "$work/saved.dat" | tr -d '\r') rows; further kinds' blank cells: saved $(blanks "$work/saved.dat")," \
    "generated $(blanks "$work/generated.dat")$(cmp -s "$work/generated.dat" "$work/saved.dat" || echo ", its rows in another order")"

status=0
report() {  # NAME HOW RESULT
    if cmp -s "$3" "$work/$1.expected"; then
        echo "$1, $2: identical ($(stat -c %s "$3") bytes)"
    else
        echo "$1, $2: DIFFERENT; first differing lines:"
        diff <(tr -d '\r' < "$work/$1.expected") <(tr -d '\r' < "$3") | head -n 6 | iconv -f WINDOWS-1252 -t UTF-8 || true
        status=1
    fi
}

for name in saved generated; do
    "$work/resave" "$work/$name.dat" "$work/$name.by-code"
    report "$name" "previous release's register code" "$work/$name.by-code"
done

start_xvfb
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_STATE_HOME="$work/state"
for name in saved generated; do
    copy="$work/copy-$name"
    mkdir -p "$copy"
    cp "$old_program" "$copy/FRISTWART"
    cp "$work/$name.dat" "$copy/Fahrzeuge.dat"
    before=$(stat -c %i "$copy/Fahrzeuge.dat")
    env -u DBUS_SESSION_BUS_ADDRESS "$copy/FRISTWART" 2> "$work/stderr" &
    program_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$program_pid" | head -n 1) ||
        { echo "check-old-release.sh: the previous release showed no window" >&2; cat "$work/stderr" >&2; exit 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.3
    xdotool key --clearmodifiers alt+e
    sleep 0.5
    xdotool key --clearmodifiers alt+s
    for _ in $(seq 100); do
        [[ $(stat -c %i "$copy/Fahrzeuge.dat") != "$before" ]] && break
        sleep 0.1
    done
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null || true
    program_pid=""
    if [[ $(stat -c %i "$copy/Fahrzeuge.dat") == "$before" ]]; then
        echo "$name, previous release's program: it did not save the register"
        status=1
        continue
    fi
    report "$name" "previous release's program (Bearbeiten, Speichern)" "$copy/Fahrzeuge.dat"
done
exit "$status"
