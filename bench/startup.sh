#!/usr/bin/env bash
# Times what the program costs at login: `FRISTWART auto` in a folder whose
# register has nothing due (load, sort, due check, silent end), against the
# smallest Qt Widgets program (application object, one window, end), and the
# same with a register of 10,000 vehicles; then the peak memory of each.
#
#   bench/startup.sh [BUILD_DIR]      (default: build)
#
# RUNS (default 100) sets the timed runs per command, taken in ROUNDS
# (default 5) that take turns. The Qt platform is QT_QPA_PLATFORM if set,
# else offscreen.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-100}
program="$build_dir/src/app/FRISTWART"
floor="$build_dir/bench/wagenuhr_qt_floor"
cli="$build_dir/bench/wagenuhr_register_cli"
for f in "$program" "$floor" "$cli"; do
    [[ -x $f ]] || { echo "startup.sh: $f not found; build it first" >&2; exit 1; }
done
for tool in hyperfine python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Each register sits next to its own copy of the program, as installed.
source "$(dirname "${BASH_SOURCE[0]}")/registers.sh"
prepare() {
    place_register "$1" "$2"
    local dir="$work/$1"
    "$dir/FRISTWART" auto || { echo "startup.sh: FRISTWART auto failed in $dir" >&2; exit 1; }
}
prepare small 0
prepare large 10000
echo "registers: $(sed -n 1p "$work/small/Fahrzeuge.dat" | tr -d '\r') and $(sed -n 1p "$work/large/Fahrzeuge.dat" | tr -d '\r') rows; platform: $QT_QPA_PLATFORM"

# The machine's speed drifts; rounds that take turns spread the drift over
# all three commands alike, and the medians are taken over every run.
rounds=${ROUNDS:-5}
per_round=$(( (runs + rounds - 1) / rounds ))
for round in $(seq "$rounds"); do
    hyperfine --shell=none --warmup 3 --runs "$per_round" --export-json "$work/times-$round.json" \
        --command-name floor "$floor" \
        --command-name "auto, nothing due" "$work/small/FRISTWART auto" \
        --command-name "auto, 10000 vehicles" "$work/large/FRISTWART auto" > /dev/null
done

peak_kb() {
    local best=""
    for _ in 1 2 3 4 5; do
        local kb
        kb=$(/usr/bin/time -f "%M" "$@" 2>&1 >/dev/null | tail -n 1)
        if [[ -z $best || $kb -lt $best ]]; then best=$kb; fi
    done
    echo "$best"
}
floor_kb=$(peak_kb "$floor")
small_kb=$(peak_kb "$work/small/FRISTWART" auto)
large_kb=$(peak_kb "$work/large/FRISTWART" auto)

python3 - "$floor_kb" "$small_kb" "$large_kb" "$work"/times-*.json <<'PY'
import json, statistics, sys
times = {}
for name in sys.argv[4:]:
    for result in json.load(open(name))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
r = {command: statistics.median(values) for command, values in times.items()}
floor, small, large = r["floor"], r["auto, nothing due"], r["auto, 10000 vehicles"]
fk, sk, lk = (int(v) for v in sys.argv[1:4])
print(f"runs per command:            {len(times['floor'])}")
print(f"median floor:                {floor * 1000:7.1f} ms")
print(f"median auto, nothing due:    {small * 1000:7.1f} ms   ratio {small / floor:.2f} (goal below 1.10)")
print(f"median auto, 10000 vehicles: {large * 1000:7.1f} ms   ratio {large / floor:.2f} (goal below 1.50)")
print(f"peak memory floor:           {fk / 1024:7.1f} MB")
print(f"peak memory nothing due:     {sk / 1024:7.1f} MB   +{(sk - fk) / 1024:.1f} MB (goal below 5 MB)")
print(f"peak memory 10000 vehicles:  {lk / 1024:7.1f} MB   +{(lk - fk) / 1024:.1f} MB")
PY
