# Sourced by the start-up benchmarks: puts a copy of the program into
# $work/NAME with a register of VEHICLES generated vehicles (none: the
# program writes its default register at the first start). No vehicle is due
# this month, so no box comes up and waits.
#
#   place_register NAME VEHICLES      (needs $work, $program and $cli)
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
