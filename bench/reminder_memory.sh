#!/usr/bin/env bash
# The memory of the daily check while it waits: starts `FRISTWART erinnern`
# with a register of 10,000 generated vehicles (some due this month, some
# overdue) on a private session bus, against the stand-in notification
# server of the tests, which never answers; once the notification is sent,
# reads VmRSS and VmHWM of the waiting process from /proc. The stand-in, a
# program of Qt Core and Qt D-Bus alone waiting on the same bus, is measured
# beside it as the floor.
#
#   bench/reminder_memory.sh [BUILD_DIR]      (default: build)
#
# Goal: the waiting check under 20 MB resident.
#
# PROGRAM (default BUILD_DIR/src/app/FRISTWART) measures another build of the
# program; VEHICLES (default 10000) another register.
set -euo pipefail

build_dir=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
program=${PROGRAM:-$build_dir/src/app/FRISTWART}
stand_in="$build_dir/bench/wagenuhr_notification_stand_in"
cli="$build_dir/bench/wagenuhr_register_cli"
vehicles=${VEHICLES:-10000}
for f in "$program" "$stand_in" "$cli"; do
    [[ -x $f ]] || { echo "reminder_memory.sh: $f not found; build it first" >&2; exit 1; }
done
command -v dbus-run-session >/dev/null || { echo "reminder_memory.sh: dbus-run-session is missing" >&2; exit 1; }

if [[ ${1:-} != --inside ]] && [[ -z ${WAGENUHR_BENCH_INSIDE:-} ]]; then
    # Everything below runs on a session bus of its own, which starts no
    # services.
    exec env WAGENUHR_BENCH_INSIDE=1 dbus-run-session --config-file="$here/../tests/desktop/session-bus.conf" -- \
        "$0" "$build_dir"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/wagenuhr-reminder.XXXXXX")
stand_in_pid=""
reminder_pid=""
cleanup() {
    set +e
    for pid in $reminder_pid $stand_in_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/copy"
cp "$program" "$work/copy/FRISTWART"
# The check's own program, which `FRISTWART erinnern` becomes, lies beside
# the program in a copy's folder.
if [[ -x $(dirname "$program")/wagenuhr-erinnern ]]; then
    cp "$(dirname "$program")/wagenuhr-erinnern" "$work/copy/"
fi
"$cli" gen "$vehicles" "$work/copy/Fahrzeuge.dat"
# One vehicle in ten due this month, one in ten overdue.
this_month=$(date +%Y/%m)
last_year=$(date -d "-1 year" +%Y/%m)
awk -v now="$this_month" -v old="$last_year" 'NR > 3 && NR % 10 == 0 { sub(/,[0-9]{4}\/[0-9]{2}\r$/, "," now "\r") }
     NR > 3 && NR % 10 == 5 { sub(/,[0-9]{4}\/[0-9]{2}\r$/, "," old "\r") } { print }' \
    "$work/copy/Fahrzeuge.dat" > "$work/copy/Fahrzeuge.neu"
mv "$work/copy/Fahrzeuge.neu" "$work/copy/Fahrzeuge.dat"

mkfifo "$work/ready"
"$stand_in" "$work/notify.log" none > "$work/ready" &
stand_in_pid=$!
read -r ready < "$work/ready"
[[ $ready == bereit ]] || { echo "reminder_memory.sh: the stand-in did not start" >&2; exit 1; }

XDG_STATE_HOME="$work/state" "$work/copy/FRISTWART" erinnern 2> "$work/stderr" &
reminder_pid=$!
for _ in $(seq 200); do
    [[ -s $work/notify.log ]] && break
    kill -0 "$reminder_pid" 2>/dev/null || break
    sleep 0.05
done
[[ -s $work/notify.log ]] || { echo "reminder_memory.sh: no notification sent" >&2; cat "$work/stderr" >&2; exit 1; }
# Let the check settle into its wait.
sleep 1
kill -0 "$reminder_pid" 2>/dev/null || { echo "reminder_memory.sh: the check did not wait" >&2; exit 1; }

field() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$2/status"; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
rss=$(field VmRSS "$reminder_pid")
hwm=$(field VmHWM "$reminder_pid")
floor_rss=$(field VmRSS "$stand_in_pid")
echo "register of $(sed -n 1p "$work/copy/Fahrzeuge.dat" | tr -d '\r') rows; program $program"
echo "waiting check: VmRSS $(mb "$rss"), VmHWM $(mb "$hwm")"
echo "floor (Qt Core and Qt D-Bus waiting on the bus): VmRSS $(mb "$floor_rss")"
echo "libraries mapped by the check: $(awk '$6 ~ /\.so/ { print $6 }' "/proc/$reminder_pid/maps" | sort -u | sed 's#.*/##' | grep -E '^libQt6' | paste -sd' ')"
if [[ -n ${DETAIL:-} ]]; then
    # Where the resident memory lies: the largest mappings by Rss.
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anonym]" : $6) } $1 == "Rss:" { rss[name] += $2 }
         END { for (n in rss) printf "%8d kB  %s\n", rss[n], n }' "/proc/$reminder_pid/smaps" | sort -rn | head -n 15
fi
if (( rss < 20 * 1024 )); then echo "goal met: under 20 MB resident"; else echo "goal missed: 20 MB resident or more"; fi
