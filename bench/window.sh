#!/usr/bin/env bash
# Times the start a user waits for: from starting the program in normal mode
# (no "auto") to its main window being mapped on an X server, with the
# default register, 10,000 and 100,000 vehicles (nothing due, so no box
# waits), against a Qt window holding a label, a button and an empty table
# view (bench/window_floor.cpp). Prints the median of each, its ratio to the
# floor and whether the ratio meets its goal.
#
#   bench/window.sh [BUILD_DIR]      (default: build)
#
# Goals: the default register at most 1.10 times the floor, 10,000 vehicles
# at most 1.25 times; 100,000 vehicles, more than any user keeps, at most 5
# times (it must stay usable).
#
# KINDS=N (N from 1 to 12) adds the register of 10,000 vehicles with N
# further kinds (the same vehicles, nothing due this month in any column),
# with the goal of the plain one: at most 1.25 times the floor.
#
# ROUNDS (default 20) rounds, each starting every command once, in an order
# that moves on by one place each round, so that drift in the machine's speed
# falls on all commands alike; WARMUP (default 2) rounds before them are not
# counted. PROGRAM (default BUILD_DIR/src/app/FRISTWART) times another build
# of the program against this build's floor.
#
# The X server is a fresh Xvfb of its own, without a window manager
# (bench/xvfb.sh), and everything runs on a session bus of its own, which
# starts no services, as every desktop session has one: without a bus,
# libdbus would try to start one (dbus-launch) in each program that asks for
# it, which no user waits for.
# bench/map_timer.cpp says how the time to the window is taken: it watches the
# root window for the MapNotify of the program's top-level window, so the
# figure is exact to well under a millisecond; the spread between runs is the
# machine's.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
rounds=${ROUNDS:-20}
warmup=${WARMUP:-2}
program=${PROGRAM:-$build_dir/src/app/FRISTWART}
floor="$build_dir/bench/wagenuhr_window_floor"
timer="$build_dir/bench/wagenuhr_map_timer"
cli="$build_dir/bench/wagenuhr_register_cli"
for f in "$program" "$floor" "$timer" "$cli"; do
    [[ -x $f ]] || { echo "window.sh: $f not found; build it first" >&2; exit 1; }
done
command -v python3 >/dev/null || { echo "window.sh: python3 is missing" >&2; exit 1; }
command -v dbus-run-session >/dev/null || { echo "window.sh: dbus-run-session is missing" >&2; exit 1; }
here=$(dirname "${BASH_SOURCE[0]}")
if [[ -z ${WAGENUHR_BENCH_INSIDE:-} ]]; then
    exec env WAGENUHR_BENCH_INSIDE=1 dbus-run-session --config-file="$here/../tests/desktop/session-bus.conf" -- \
        "$0" "$build_dir"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-window.XXXXXX")
source "$here/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Each register sits next to its own copy of the program, as installed.
source "$here/registers.sh"
prepare() {
    place_register "$1" "$2"
    local dir="$work/$1"
    # The first start writes the default register where there is none.
    "$timer" -C "$dir" "$dir/FRISTWART" >/dev/null
}
prepare default 0
prepare 10k 10000
prepare 100k 100000

names=(floor default 10k 100k)
kinds=${KINDS:-0}
if (( kinds > 0 )); then
    place_kinds_register 10k-kinds 10000 "$kinds" nichts-diesen-monat
    names+=(10k-kinds)
fi
commands=()
for n in "${names[@]}"; do
    if [[ $n == floor ]]; then commands+=("$floor"); else commands+=("$work/$n/FRISTWART"); fi
done
echo "program $program; display $DISPLAY; $warmup + $rounds rounds; registers of" \
    "$(for n in "${names[@]:1}"; do sed -n 1p "$work/$n/Fahrzeuge.dat" | tr -d '\r'; done | paste -sd' ') rows"
for round in $(seq $((warmup + rounds))); do
    for i in "${!names[@]}"; do
        k=$(( (i + round) % ${#names[@]} ))
        ms=$("$timer" -C "$(dirname "${commands[$k]}")" "${commands[$k]}")
        (( round > warmup )) && echo "${names[$k]} $ms" >> "$work/times"
    done
done

python3 - "$work/times" "$kinds" <<'PY'
import statistics, sys
times = {}
for line in open(sys.argv[1]):
    name, ms = line.split()
    times.setdefault(name, []).append(float(ms))
r = {name: statistics.median(values) for name, values in times.items()}
floor = r["floor"]
goals = {"default": 1.10, "10k": 1.25, "100k": 5.0, "10k-kinds": 1.25}
labels = {"floor": "floor (label, button, empty table view)", "default": "FRISTWART, default register",
          "10k": "FRISTWART, 10,000 vehicles", "100k": "FRISTWART, 100,000 vehicles",
          "10k-kinds": f"FRISTWART, 10,000 vehicles, {sys.argv[2]} kinds"}
print(f"runs per command: {len(times['floor'])}")
for name in ("floor", "default", "10k", "100k", "10k-kinds"):
    if name not in r:
        continue
    line = f"{labels[name]:42} {r[name]:7.1f} ms"
    if name in goals:
        ratio = r[name] / floor
        line += f"   ratio {ratio:.2f} (goal {goals[name]:.2f}: {'met' if ratio <= goals[name] else 'not met'})"
    print(line)
if "10k-kinds" in r:
    print(f"10,000 vehicles with kinds against the plain register: ratio {r['10k-kinds'] / r['10k']:.2f}")
PY
