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
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
vehicles=${2:-10000}
runs=${RUNS:-5}
cli="$build_dir/bench/wagenuhr_pdf_cli"
[[ -x $cli ]] || { echo "pdf.sh: $cli not found; build it first" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "pdf.sh: /usr/bin/time is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-pdf.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

for run in $(seq "$runs"); do
    rm -f "$work/Fahrzeuge.pdf"
    /usr/bin/time -o "$work/time" -f "%e %M" "$cli" gen "$vehicles" "$work/Fahrzeuge.pdf" > "$work/out" 2>/dev/null
    read -r wall peak < "$work/time"
    echo "run $run: $(cat "$work/out"); whole tool ${wall} s, peak $((peak / 1024)) MB, $(stat -c %s "$work/Fahrzeuge.pdf") bytes"
    echo "$wall $peak" >> "$work/figures"
done

python3 - "$work/figures" "$vehicles" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
wall = statistics.median(float(r[0]) for r in rows)
peak = statistics.median(int(r[1]) for r in rows) / 1024
print(f"{sys.argv[2]} vehicles, median of {len(rows)}: {wall:.2f} s (goal under 5 s), "
      f"peak {peak:.0f} MB (goal under 400 MB)")
sys.exit(0 if wall < 5 and peak < 400 else 1)
PY
