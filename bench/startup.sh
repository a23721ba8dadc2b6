#!/usr/bin/env bash
# Times what the program costs at login: `FRISTWART auto` in a folder whose
# register of 1,000 or 10,000 vehicles has nothing due or overdue (the check
# of the due dates, then a silent end), on an X server as at a real login, against a
# program that only loads the same libraries and returns
# (bench/login_floor.cpp); the smallest Qt Widgets program (application
# object, one window, end: bench/qt_floor.cpp) is timed beside them for
# reference. Beside `auto`, the daily check `FRISTWART erinnern` with 1,000
# vehicles none of which is due or overdue (the check of the due dates, then
# a silent end, without the session bus). Then the peak memory of each.
#
#   bench/startup.sh [BUILD_DIR]      (default: build)
#
# Goals: at most 1.25 times the floor with 1,000 vehicles (for `auto` and
# for `erinnern`), at most 1.5 times with 10,000.
#
# KINDS=N (N from 1 to 12) adds the register of 10,000 vehicles with N
# further kinds, nothing due or overdue in any of them, beside the plain one:
# `FRISTWART auto` on each, and `FRISTWART erinnern` on each with the daily
# check's own program beside the copy, as installed (it becomes that
# program). Goal: each with the kinds at most 1.2 times the plain register.
#
# RUNS (default 200) sets the timed runs per command, taken in ROUNDS
# (default 10) that take turns. PROGRAM (default BUILD_DIR/src/app/FRISTWART)
# times another build of the program against this build's floors.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
runs=${RUNS:-200}
rounds=${ROUNDS:-10}
program=${PROGRAM:-$build_dir/src/app/FRISTWART}
floor="$build_dir/bench/wagenuhr_login_floor"
qt_floor="$build_dir/bench/wagenuhr_qt_floor"
cli="$build_dir/bench/wagenuhr_register_cli"
for f in "$program" "$floor" "$qt_floor" "$cli"; do
    [[ -x $f ]] || { echo "startup.sh: $f not found; build it first" >&2; exit 1; }
done
for tool in hyperfine python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-startup.XXXXXX")
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Each register sits next to its own copy of the program, as installed.
# Every due date lies in next year: nothing is due or overdue, so both
# checks end silently.
source "$here/registers.sh"
place_later_register() {
    place_register "$1" "$2"
    sed -i -E "s#,[0-9]{4}/([0-9]{2})\r\$#,$(( $(date +%Y) + 1 ))/\1\r#" "$work/$1/Fahrzeuge.dat"
}
prepare() {
    place_later_register "$1" "$2"
    local dir="$work/$1"
    "$dir/FRISTWART" auto || { echo "startup.sh: FRISTWART auto failed in $dir" >&2; exit 1; }
}
prepare 1k 1000
prepare 10k 10000
place_later_register 1k-later 1000
"$work/1k-later/FRISTWART" erinnern || { echo "startup.sh: FRISTWART erinnern failed" >&2; exit 1; }
kinds=${KINDS:-0}
kind_commands=()
if (( kinds > 0 )); then
    place_later_register 10k-plain 10000
    place_kinds_register 10k-kinds 10000 "$kinds" nichts-faellig
    for n in 10k-plain 10k-kinds; do
        place_daily_check "$n"
        "$work/$n/FRISTWART" auto && "$work/$n/FRISTWART" erinnern ||
            { echo "startup.sh: a check in $work/$n did not end silently" >&2; exit 1; }
    done
    kind_commands=(--command-name "10k kinds" "$work/10k-kinds/FRISTWART auto"
        --command-name "10k erinnern" "$work/10k-plain/FRISTWART erinnern"
        --command-name "10k kinds erinnern" "$work/10k-kinds/FRISTWART erinnern")
fi
echo "program $program; display $DISPLAY; $rounds rounds;" \
    "registers of $(for n in 1k 10k ${kind_commands:+10k-kinds}; do sed -n 1p "$work/$n/Fahrzeuge.dat" | tr -d '\r'; done | paste -sd' ') rows"

# The machine's speed drifts; rounds that take turns spread the drift over
# all commands alike, and the medians are taken over every run.
per_round=$(( (runs + rounds - 1) / rounds ))
for round in $(seq "$rounds"); do
    hyperfine --shell=none --warmup 3 --runs "$per_round" --export-json "$work/times-$round.json" \
        --command-name floor "$floor" \
        --command-name "qt floor" "$qt_floor" \
        --command-name 1k "$work/1k/FRISTWART auto" \
        --command-name 10k "$work/10k/FRISTWART auto" \
        --command-name "1k erinnern" "$work/1k-later/FRISTWART erinnern" \
        "${kind_commands[@]}" > /dev/null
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
small_kb=$(peak_kb "$work/1k/FRISTWART" auto)
large_kb=$(peak_kb "$work/10k/FRISTWART" auto)
remind_kb=$(peak_kb "$work/1k-later/FRISTWART" erinnern)
kinds_kb=0
if (( kinds > 0 )); then kinds_kb=$(peak_kb "$work/10k-kinds/FRISTWART" auto); fi

python3 - "$floor_kb" "$small_kb" "$large_kb" "$remind_kb" "$kinds_kb" "$kinds" "$work"/times-*.json <<'PY'
import json, statistics, sys
times = {}
for name in sys.argv[7:]:
    for result in json.load(open(name))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
r = {command: statistics.median(values) for command, values in times.items()}
floor = r["floor"]
goals = {"1k": 1.25, "10k": 1.5, "1k erinnern": 1.25}
labels = {"floor": "floor (loads Qt Widgets, ICU, libical)", "qt floor": "Qt floor (application, one window)",
          "1k": "FRISTWART auto, 1,000 vehicles", "10k": "FRISTWART auto, 10,000 vehicles",
          "1k erinnern": "FRISTWART erinnern, 1,000 vehicles"}
print(f"runs per command: {len(times['floor'])}")
for name in ("floor", "qt floor", "1k", "10k", "1k erinnern"):
    ratio = r[name] / floor
    line = f"{labels[name]:40} {r[name] * 1000:7.1f} ms   ratio {ratio:.2f}"
    if name in goals:
        line += f" (goal {goals[name]:.2f}: {'met' if ratio <= goals[name] else 'not met'})"
    print(line)
fk, sk, lk, ek, kk, kinds = (int(v) for v in sys.argv[1:7])
print(f"peak memory: floor {fk / 1024:.1f} MB, 1,000 vehicles {sk / 1024:.1f} MB, 10,000 vehicles {lk / 1024:.1f} MB,"
      f" erinnern with 1,000 vehicles {ek / 1024:.1f} MB")
if kinds:
    print(f"10,000 vehicles with {kinds} further kinds, against the plain register (goal at most 1.20):")
    for name, plain, label in (("10k kinds", "10k", "FRISTWART auto"),
                               ("10k kinds erinnern", "10k erinnern", "FRISTWART erinnern")):
        ratio = r[name] / r[plain]
        print(f"  {label:20} plain {r[plain] * 1000:7.1f} ms, with kinds {r[name] * 1000:7.1f} ms"
              f"   ratio {ratio:.2f} ({'met' if ratio <= 1.2 else 'not met'}; to the floor {r[name] / floor:.2f})")
    print(f"  peak memory of FRISTWART auto with kinds {kk / 1024:.1f} MB")
PY
