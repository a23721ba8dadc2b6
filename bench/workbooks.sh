#!/usr/bin/env bash
# The table import of workbooks and the .xlsx export: a generated register
# of 10,000 vehicles (or as many as the second argument says) exported as
# CSV, saved by LibreOffice Calc as .xlsx and .ods, and imported with
# `wagenuhr_table_cli import` (read, cells, vehicles, reasons: what the
# window does from the click to its question); the register exported with
# `wagenuhr_table_cli xlsx`. Times with hyperfine, the peak memory (resident
# set) with GNU time; against the goals of under 2 s and under 200 MB for
# the import, under 2 s for the export.
#
#   bench/workbooks.sh [BUILD_DIR] [VEHICLES]      (defaults: build, 10000)
#
# RUNS (default 10) runs of each command.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
vehicles=${2:-10000}
runs=${RUNS:-10}
cli="$build_dir/bench/wagenuhr_table_cli"
[[ -x $cli ]] || { echo "workbooks.sh: $cli not found; build it first" >&2; exit 1; }
for tool in hyperfine soffice /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "workbooks.sh: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-workbooks.XXXXXX")
trap 'rm -rf "$work"' EXIT
export LANG=de_DE.UTF-8

"$cli" csv "$vehicles" "$work/Fahrzeuge.csv"
for format in xlsx ods; do
    soffice "-env:UserInstallation=file://$work/profile" --headless '--infilter=CSV:59,34,76,1' \
        --convert-to "$format" --outdir "$work" "$work/Fahrzeuge.csv" >/dev/null 2>&1
    echo "Fahrzeuge.$format: $(stat -c %s "$work/Fahrzeuge.$format") bytes, $("$cli" import "$work/Fahrzeuge.$format")"
done

hyperfine --warmup 1 --runs "$runs" --export-json "$work/times.json" \
    -n "import .xlsx" "$cli import $work/Fahrzeuge.xlsx" \
    -n "import .ods" "$cli import $work/Fahrzeuge.ods" \
    -n "export .xlsx" "$cli xlsx $vehicles $work/Export.xlsx"

peak() {
    /usr/bin/time -o "$work/time" -f "%M" "$@" >/dev/null
    echo $(( $(cat "$work/time") / 1024 ))
}
python3 - "$work/times.json" "$vehicles" "$(peak "$cli" import "$work/Fahrzeuge.xlsx")" \
    "$(peak "$cli" import "$work/Fahrzeuge.ods")" "$(peak "$cli" xlsx "$vehicles" "$work/Export.xlsx")" <<'PY'
import json, sys
times = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
peaks = {"import .xlsx": int(sys.argv[3]), "import .ods": int(sys.argv[4]), "export .xlsx": int(sys.argv[5])}
ok = True
for name, median in times.items():
    goal = median < 2 and (name.startswith("export") or peaks[name] < 200)
    ok = ok and goal
    print(f"{name}, {sys.argv[2]} vehicles: median {median:.3f} s, peak {peaks[name]} MB "
          f"({'goal met' if goal else 'GOAL MISSED'}: under 2 s{'' if name.startswith('export') else ', under 200 MB'})")
sys.exit(0 if ok else 1)
PY
