#!/usr/bin/env bash
# A day of N vehicles in one start of the real inspline.exe under Wine, and what the program
# holds after each: its working set, private bytes, GDI and USER objects, handles and threads
# (uidriver figures), the size of its results journal and of its logs. The vehicles are those
# of DAYFILE in turn, else the shipped whole inspections in turn (car_passes, car_dedicated,
# truck_retest, car_gives_up, van_weak_brakes), each plate with the vehicle's number in front,
# all on the stands of the first; the day is scripts/inspection-day.sh's, without screenshots,
# so every vehicle's stored rows are checked. Prints each figure's first, last and largest
# value and its growth per vehicle over the second half of the day, and draws day.png (each
# figure against the vehicle number, with gnuplot, which the set-up's bench part installs).
# Usage: line_day.sh N [DAYFILE]; everything goes into out/day-bench-YYYYmmdd-HHMMSS/.
# INSPLINE_EXE, UIDRIVER_EXE and LINESIM name the programs (default: those of build/win32 and
# build/native); INSPLINE_SAMPLE as for the main job.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR/../../scripts source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/setup.sh"

fail() {
    echo "line_day: $*" >&2
    exit 1
}

vehicles=${1:-}
[[ $vehicles =~ ^[1-9][0-9]*$ ]] || fail "usage: line_day.sh N [DAYFILE], N a whole number above 0"
scenarios=$INSPLINE_ROOT/tools/linesim/scenarios
if (($# > 1)); then
    [[ -f $2 ]] || fail "no day file $2"
    day=$(realpath "$2")
    mapfile -t names < <(sed -e 's/#.*//' -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' "$day" |
        grep -v '^$')
    ((${#names[@]} > 0)) || fail "$2 names no scenario"
    folder=$(dirname "$day")
else
    names=(car_passes.ini car_dedicated.ini truck_retest.ini car_gives_up.ini van_weak_brakes.ini)
    folder=$scenarios
fi

export INSPLINE_EXE=${INSPLINE_EXE:-$INSPLINE_ROOT/build/win32/app/inspline.exe}
export UIDRIVER_EXE=${UIDRIVER_EXE:-$INSPLINE_ROOT/build/win32/tools/uidriver/uidriver.exe}
export LINESIM=${LINESIM:-$INSPLINE_ROOT/build/native/tools/linesim/linesim}
for program in "$INSPLINE_EXE" "$UIDRIVER_EXE" "$LINESIM"; do
    [[ -f $program ]] || fail "no $program (build it first)"
done
setup_bench || fail "the bench's set-up failed"

out=$INSPLINE_ROOT/out/day-bench-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"
# The day as linesim reads it: N lines, the file's vehicles in turn, by absolute path.
for ((n = 0; n < vehicles; n++)); do
    name=${names[n % ${#names[@]}]}
    [[ $name == /* ]] && echo "$name" || echo "$folder/$name"
done >"$out/bench-day.txt"

echo "line_day: $vehicles vehicles, output in $out"
trap stop_wineserver EXIT
status=0
INSPLINE_DAY=$out/bench-day.txt INSPLINE_DAY_UNIQUE=1 INSPLINE_SHOTS=none \
    INSPLINE_DAY_FIGURES=$out/figures.txt \
    bash "$INSPLINE_ROOT/scripts/wine-session.sh" "$out/wine.log" \
    bash "$INSPLINE_ROOT/scripts/inspection-day.sh" "$out" || status=$?
[[ -s $out/figures.txt ]] || fail "no figures were sampled (see $out)"
python3 "$INSPLINE_ROOT/tools/bench/day_figures.py" "$out/figures.txt" "$out/figures.dat" \
    "$out/day.gp" "$out/day.png" || fail "cannot sum up the figures"
gnuplot "$out/day.gp" || fail "gnuplot did not draw $out/day.png"
echo "line_day: $out/day.png"
exit "$status"
