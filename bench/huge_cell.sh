#!/usr/bin/env bash
# What one very long cell costs the window: the program started in normal
# mode on a register of two plain vehicles, and on the same register with
# the first vehicle's description 1 MB and 20 MB long, on an X server (Xvfb)
# of its own without a window manager. Prints, for each, the median of
#
#   mapped   the time from the start to the main window mapped
#   quiet    the time from the start until the program has drawn its window
#            and used no more processor time (it waits for input)
#   cpu      the processor time it used by then, user and system
#   peak     its peak memory (resident set)
#
# with the difference of quiet and peak to the plain register.
#
#   bench/huge_cell.sh [BUILD_DIR]      (default: build)
#
# PROGRAM (default BUILD_DIR/src/app/FRISTWART) is the program timed, so that
# an older build can be timed with this build's timer. RUNS (default 5) runs
# per register, taken in turns; QUIET_MS (default 300) how long the program
# must use no processor time to count as quiet. bench/map_timer.cpp says how
# the times are taken; the quiet time and the processor time are counted in
# the kernel's clock ticks, usually 10 ms.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-5}
quiet_ms=${QUIET_MS:-300}
program=${PROGRAM:-$build_dir/src/app/FRISTWART}
timer="$build_dir/bench/wagenuhr_map_timer"
for f in "$program" "$timer"; do
    [[ -x $f ]] || { echo "huge_cell.sh: $f not found; build it first" >&2; exit 1; }
done
for tool in Xvfb python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "huge_cell.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-huge-cell.XXXXXX")
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Each register sits next to its own copy of the program, as installed. The
# vehicles fall due in 2090, so no box comes up and waits.
names=(plain 1mb 20mb)
for name in "${names[@]}"; do
    mkdir "$work/$name"
    cp "$program" "$work/$name/FRISTWART"
done
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
words = "Kombi mit Anhängerkupplung, Baujahr 2011 ".encode("cp1252")
def register(description):
    return (b"3\r\n3\r\nKennzeichen,Fahrzeug,T\xdcV/HU\r\n"
            b'"AB-CD 123","' + description + b'",2090/01\r\n'
            b'"B-XY 9",Kombi,2090/02\r\n')
def text(size):
    return (words * (size // len(words) + 1))[:size]
for name, description in (("plain", b"Auto Mustermann"), ("1mb", text(1 << 20)), ("20mb", text(20 << 20))):
    with open(f"{work}/{name}/Fahrzeuge.dat", "wb") as f:
        f.write(register(description))
PY

echo "display $DISPLAY; $runs runs per register; quiet after ${quiet_ms} ms without processor time"
echo "program $program"
for run in $(seq "$runs"); do
    for name in "${names[@]}"; do
        dir="$work/$name"
        # %M: the largest peak of the timer and the program it waited for.
        figures=$(/usr/bin/time -o "$work/peak" -f "%M" "$timer" -C "$dir" -i "$quiet_ms" "$dir/FRISTWART")
        echo "$name $figures $(tail -n 1 "$work/peak")" >> "$work/figures"
    done
done

python3 - "$work/figures" <<'PY'
import statistics, sys
rows = {}
for line in open(sys.argv[1]):
    name, *values = line.split()
    rows.setdefault(name, []).append([float(v) for v in values])
labels = {"plain": "two plain vehicles", "1mb": "description of 1 MB", "20mb": "description of 20 MB"}
median = {name: [statistics.median(column) for column in zip(*runs)] for name, runs in rows.items()}
print(f"{'register':22} {'mapped':>9} {'quiet':>9} {'cpu':>9} {'peak':>9}")
plain = median["plain"]
for name in ("plain", "1mb", "20mb"):
    mapped, quiet, cpu, peak_kb = median[name]
    line = f"{labels[name]:22} {mapped:6.0f} ms {quiet:6.0f} ms {cpu:6.0f} ms {peak_kb / 1024:6.1f} MB"
    if name != "plain":
        line += f"   quiet {quiet - plain[1]:+.0f} ms, peak {(peak_kb - plain[3]) / 1024:+.1f} MB"
    print(line)
PY
