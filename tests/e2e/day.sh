#!/usr/bin/env bash
# A day of two vehicles through the main job's day path (scripts/inspection-day.sh) in one
# start of the real inspline.exe: a car on a dedicated weigher, then, on its stands, a car
# that the tester gives up on. Each is booked once the main window is back, each vehicle's rows pass the
# check of its part of the transcript, and the day's folder keeps each vehicle's report.
# Usage: day.sh INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" day "$@"
export INSPLINE_EXE UIDRIVER_EXE LINESIM

printf '%s\n' "$root/tools/linesim/scenarios/car_dedicated.ini" \
    "$root/tools/linesim/scenarios/car_gives_up.ini" >"$base/two.txt"

status=0
INSPLINE_DAY=$base/two.txt INSPLINE_SAMPLE=en INSPLINE_SHOTS=none \
    INSPLINE_DAY_FIGURES=$base/figures.txt bash "$root/scripts/inspection-day.sh" "$base/day" >"$base/day.out" 2>&1 || status=$?
sed 's/^/day: /' "$base/day.out"
((status == 0)) || fail "the day ended with exit code $status"

vehicle_line() {
    grep "^day: vehicle $1 " "$base/day.out" || fail "no line of vehicle $1"
}
for number in 1 2; do
    [[ $(vehicle_line "$number") == *"check passed" ]] || fail "vehicle $number: $(vehicle_line "$number")"
    [[ -s $base/day/vehicles/0$number/report.html ]] || fail "no report of vehicle $number"
done
expect "vehicle 1" "SN-DW 5530 (car_dedicated.ini): side slip, weighing 2 axles, service brake 1+2, park brake 2; passed;" \
    "$(vehicle_line 1 | sed -e 's/^day: vehicle 1 //' -e 's/ [0-9.]* min on the line.*//')"
# The front axle given up, the vehicle's service brake cannot be judged: not failed.
expect "vehicle 2" "M-GU 301 (car_gives_up.ini): side slip, weighing 2 axles, service brake 1+2; passed;" \
    "$(vehicle_line 2 | sed -e 's/^day: vehicle 2 //' -e 's/ [0-9.]* min on the line.*//')"
expect "the tests the board saw" 2 "$(grep -c ' vehicle [12] ' "$base/day/transcript.txt")"
# The program's figures after each vehicle, as uidriver reads them from outside: those Wine
# gives are there and above 0.
expect "the figures' vehicles" "1 2" "$(sed 's/ .*//; s/vehicle=//' "$base/figures.txt" | paste -sd ' ')"
for figure in working_set private_committed threads linux_rss_anon; do
    values=$(grep -o " $figure=[0-9]*" "$base/figures.txt" | cut -d= -f2 | paste -sd ' ')
    [[ $values =~ ^[1-9][0-9]*\ [1-9][0-9]*$ ]] || fail "$figure after each vehicle: '$values'"
done
echo "day: passed"
