#!/usr/bin/env bash
# The PDF of a generated register, as "Als PDF speichern …" writes it: the
# time and the peak memory (resident set) of the whole tool, from its start
# to the file in place, against the goals of under 5 seconds and under 400 MB
# for 10,000 vehicles.
#
#   bench/pdf.sh [BUILD_DIR] [VEHICLES]      (defaults: build, 10000)
#
# RUNS (default 5) runs; prints each run and the median. The tool's own
# figure is the time of the PDF alone, without making the register.
#
# KINDS=N (N from 1 to 12) writes the PDF of the same vehicles twice, from
# register files read as the window reads them: the plain register, and the
# register with N further kinds (some due this month, some overdue); both
# against the same goals.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
vehicles=${2:-10000}
runs=${RUNS:-5}
kinds=${KINDS:-0}
cli="$build_dir/bench/wagenuhr_pdf_cli"
register_cli="$build_dir/bench/wagenuhr_register_cli"
[[ -x $cli ]] || { echo "pdf.sh: $cli not found; build it first" >&2; exit 1; }
(( kinds == 0 )) || [[ -x $register_cli ]] || { echo "pdf.sh: $register_cli not found; build it first" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "pdf.sh: /usr/bin/time is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-pdf.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# Writes the PDF RUNS times with `wagenuhr_pdf_cli ARGUMENTS… PDF` and prints
# each run and the median under LABEL.
measure() {
    local label=$1
    shift
    rm -f "$work/figures"
    for run in $(seq "$runs"); do
        rm -f "$work/Fahrzeuge.pdf"
        /usr/bin/time -o "$work/time" -f "%e %M" "$cli" "$@" "$work/Fahrzeuge.pdf" > "$work/out" 2>/dev/null
        read -r wall peak < "$work/time"
        echo "run $run: $(cat "$work/out"); whole tool ${wall} s, peak $((peak / 1024)) MB, $(stat -c %s "$work/Fahrzeuge.pdf") bytes"
        echo "$wall $peak" >> "$work/figures"
    done
    python3 - "$work/figures" "$label" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
wall = statistics.median(float(r[0]) for r in rows)
peak = statistics.median(int(r[1]) for r in rows) / 1024
print(f"{sys.argv[2]}, median of {len(rows)}: {wall:.2f} s (goal under 5 s), "
      f"peak {peak:.0f} MB (goal under 400 MB)")
sys.exit(0 if wall < 5 and peak < 400 else 1)
PY
}

if (( kinds == 0 )); then
    measure "$vehicles vehicles" gen "$vehicles"
    exit
fi
"$register_cli" gen "$vehicles" "$work/plain.dat"
"$register_cli" gen "$vehicles" "$work/kinds.dat" "$kinds" gemischt
status=0
measure "$vehicles vehicles" file "$work/plain.dat" || status=1
measure "$vehicles vehicles with $kinds further kinds" file "$work/kinds.dat" || status=1
exit "$status"
