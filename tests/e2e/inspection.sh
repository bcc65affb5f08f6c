#!/usr/bin/env bash
# A whole first inspection of a linesim scenario's vehicle by the real inspline.exe: booked
# through the booking window with the items the scenario's stands play, over a results
# database of the test's own with the history rows and the vehicle checks on, until the
# main window returns. Then every column of the vehicle's workdata row and of the test's
# wastebook row must be what scripts/inspection_results.py works out from the scenario and
# from linesim's transcript of the lines it sent; a brake run that a scenario makes fail
# once is measured twice, one that the tester stops three times is given up.
# Usage: inspection.sh SCENARIO INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session;
# SCENARIO is a file of tools/linesim/scenarios.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: inspection.sh SCENARIO INSPLINE_EXE UIDRIVER_EXE LINESIM"
scenario=$root/tools/linesim/scenarios/${1:?$usage}
INSPLINE_EXE=${2:?$usage}
UIDRIVER_EXE=${3:?$usage}
LINESIM=${4:?$usage}
name=$(basename "$scenario" .ini)
base=$(mktemp -d)

fail() {
    echo "inspection $name: $*" >&2
    [[ -f ${rig_dir:-}/inspline.log ]] && sed 's/^/inspline.log: /' "$rig_dir/inspline.log" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-rig.sh"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"

cleanup() {
    local status=$?
    rig_cleanup || status=1
    if ((status == 0)); then
        rm -rf "$base"
    else
        echo "inspection $name: transcript, frames, pictures, database and logs kept in $base" >&2
    fi
    exit "$status"
}
trap cleanup EXIT

database=$base/results.db
export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"

started=$SECONDS
rig_start "$scenario" "$base/rig"
book_scenario "$scenario"
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
echo "inspection $name: booked and tested in $((SECONDS - started)) s: $(rig_commands)"
rig_stop

inspection_results check "$scenario" "$rig_dir/transcript.txt" "$database" "$base/registry.txt" \
    "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"

# How the brake runs went, from the tester's side: the attempts of each run. The truck's
# imbalanced front axle is measured again once; its park brake too, since the park-brake
# check of axle 2 reads the load of axle 3, which is weighed after it. The front axle that
# the tester stops three times is given up, and the vehicle check after the rear axle, which
# misses the front axle's forces, fails it: measured again once.
declare -A attempts_wanted=(
    [car_dedicated]="1:1 2:2 3:1"
    [car_passes]="1:1 2:1 3:1"
    [truck_retest]="1:2 2:1 3:2 4:1"
    [car_gives_up]="1:3 2:2"
)
attempts=$(awk '$2 == "recv" && $3 == "B" && $4 == "brake" { last[$5] = $NF }
    END { for (run in last) print run ":" last[run] }' "$rig_dir/transcript.txt" |
    sort -n | paste -sd ' ')
expect "the attempts of each brake run" "${attempts_wanted[$name]}" "$attempts"
echo "inspection $name: passed"
