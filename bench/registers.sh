# Sourced by the start-up benchmarks: puts a copy of the program into
# $work/NAME with a register of VEHICLES generated vehicles (none: the
# program writes its default register at the first start). No vehicle is due
# this month, so no box comes up and waits.
#
#   place_register NAME VEHICLES      (needs $work, $program and $cli)
#   place_kinds_register NAME VEHICLES KINDS MIX
#       the same register with KINDS further kinds, MIX as
#       `wagenuhr_register_cli gen` takes it: "nichts-diesen-monat" for the
#       window, "nichts-faellig" for the checks that end silently
#   place_daily_check NAME            puts the daily check's own program
#       beside the copy, as installed, where the build has one
this_month=$(date +%Y/%m)
other_month=$(date -d "-1 month" +%Y/%m)
place_register() {
    local dir="$work/$1" vehicles=$2
    mkdir -p "$dir"
    cp "$program" "$dir/FRISTWART"
    if [[ $vehicles -gt 0 ]]; then
        "$cli" gen "$vehicles" "$dir/Fahrzeuge.dat"
        sed -i "s#,$this_month\r\$#,$other_month\r#" "$dir/Fahrzeuge.dat"
    fi
}
place_kinds_register() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp "$program" "$dir/FRISTWART"
    "$cli" gen "$2" "$dir/Fahrzeuge.dat" "$3" "$4"
}
place_daily_check() {
    local check
    check="$(dirname "$program")/wagenuhr-erinnern"
    if [[ -x $check ]]; then cp "$check" "$work/$1/"; fi
}
