#!/usr/bin/env bash
# Times the program's start-up path (load, sort by due date, due check) on a
# register of 100,000 vehicles against `sort -f` over the same data lines,
# both under the same locale, and prints the medians and their ratio. Goal:
# below `sort -f`.
#
#   bench/compare_sort.sh [BUILD_DIR]     (default: build)
#
# VEHICLES (default 100000) and RUNS (timed runs per command, default 20)
# can be set in the environment.
#
# Needs hyperfine and python3; the build dir must hold bench/wagenuhr_register_cli.
set -euo pipefail

build_dir=${1:-build}
vehicles=${VEHICLES:-100000}
runs=${RUNS:-20}
cli="$build_dir/bench/wagenuhr_register_cli"
if [[ ! -x $cli ]]; then
    echo "compare_sort.sh: $cli not found; build the target wagenuhr_register_cli first" >&2
    exit 1
fi
for tool in hyperfine python3 sort; do
    command -v "$tool" >/dev/null || { echo "compare_sort.sh: $tool is missing" >&2; exit 1; }
done

# The German locale if it is there or can be made, else C.UTF-8.
has_locale() { locale -a 2>/dev/null | grep -qix "${1//-/}" || locale -a 2>/dev/null | grep -qix "$1"; }
if has_locale de_DE.utf8; then
    loc=de_DE.UTF-8
elif command -v localedef >/dev/null && localedef -i de_DE -f UTF-8 de_DE.UTF-8 2>/dev/null && has_locale de_DE.utf8; then
    echo "generated locale de_DE.UTF-8"
    loc=de_DE.UTF-8
else
    loc=C.UTF-8
    echo "de_DE.UTF-8 is not available and could not be generated; comparing under C.UTF-8 instead"
fi
export LC_ALL=$loc

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
file="$work/Fahrzeuge.dat"
lines="$work/datalines.txt"

"$cli" gen "$vehicles" "$file"
tail -n +4 "$file" >"$lines"
echo "register: $vehicles vehicles, $(wc -c <"$file") bytes; locale: $LC_ALL"
echo "check says: $("$cli" check "$file")"

hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$work/times.json" \
    --command-name ours "$cli check $file" \
    --command-name "sort -f" "sort -f $lines"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
ours = results["ours"]["median"]
theirs = results["sort -f"]["median"]
print(f"median ours:    {ours * 1000:.1f} ms")
print(f"median sort -f: {theirs * 1000:.1f} ms")
print(f"ratio: {ours / theirs:.2f} (goal below 1.00: {'met' if ours < theirs else 'not met'})")
# Processor time is less disturbed by other load on the machine than the
# wall-clock medians; shown beside them for judging a noisy run.
cpu = {name: r["user"] + r["system"] for name, r in results.items()}
print(f"cpu ours/sort (mean user+system): {cpu['ours'] * 1000:.1f} ms / {cpu['sort -f'] * 1000:.1f} ms"
      f" = {cpu['ours'] / cpu['sort -f']:.2f}")
PY
