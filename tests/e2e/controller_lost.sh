#!/usr/bin/env bash
# The line controller lost, by FAULT: "unplugged" (the default), linesim pulls the board's
# terminal out for 3 s, by default (car_unplugged.ini) while the rollers of the first brake run
# turn, with car_unplugged_after_result.ini just after the program took that run's result;
# "silent", the board answers nothing for 8 s while those rollers turn, its port open
# (car_silent.ini); "missing", the board's port is not there when the program starts, and comes
# only after a booking was refused. The real inspline.exe must tell the operator which device on
# which port was lost and that it is back, ask a silent board until it answers, refuse to book
# a test meanwhile without touching the database, measure a brake again from its start only
# when it had stored nothing of it (ATTEMPTS: the attempts of each brake run), and store a
# complete row: every column what scripts/inspection_results.py works out from the scenario and
# the transcript.
# Usage: controller_lost.sh INSPLINE_EXE UIDRIVER_EXE LINESIM [SCENARIO ATTEMPTS [FAULT]],
# inside a Wine session.
set -euo pipefail

rig_test_usage="[SCENARIO ATTEMPTS [FAULT]]"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" controller_lost "$@"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:-car_unplugged.ini}
expected_attempts=${rig_test_args[1]:-1:2 2:1 3:1 4:1}
fault=${rig_test_args[2]:-unplugged}
case $fault in
unplugged | silent | missing) ;;
*) fail "no fault '$fault': unplugged, silent or missing" ;;
esac

database=$base/results.db
export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"

# The ports notice of control.ini's KEY, for the line controller on COM6.
ports_text() {
    LC_ALL=C awk -F= -v key="$1" '/^\[/ { in_ports = /^\[ports\]/ }
        in_ports && $1 == key { sub(/^[^=]*=/, ""); sub(/\r$/, ""); print }' "$RIG_SETTINGS" |
        sed -e "s/{device}/$(LC_ALL=C grep -a '^controller=' "$RIG_SETTINGS" |
            cut -d= -f2- | tr -d '\r')/" -e "s/{port}/COM$rig_board_port/"
}

if [[ $fault == missing ]]; then
    rig_start "$scenario" "$base/rig" away
    opening_error="Error opening COM$rig_board_port,already in use?"
    grep -qF "$opening_error" "$rig_dir/title.log" ||
        fail "no box said '$opening_error' at the start: $(<"$rig_dir/title.log")"
    fill_booking "$scenario"
    rows=$(sqlite3 "$database" .dump) || fail "cannot read $database"
    ui click bookForm.btnStart || fail "cannot click the start button"
    press_box_saying ports "$(ports_text nobooking)" 30
    ui_asks wait --timeout 5000 bookForm visible 1 || fail "the refused booking closed its window"
    expect "the database after the refused booking" "$rows" "$(sqlite3 "$database" .dump)"
    rig_board_back
    press_box_saying ports "$(ports_text back)" 30
    start_booking
else
    rig_start "$scenario" "$base/rig"
    book_scenario "$scenario"
    if [[ $fault == silent ]]; then
        wait_for_transcript "board silent" 300
    else
        wait_for_transcript "port unplugged" 300
    fi
    press_box_saying ports "$(ports_text lost)" 30
    said_silent=no
    [[ $pressed_boxes == *"$(ports_text silent)"* ]] && said_silent=yes
    expect "the lost box tells of a silent board" "$([[ $fault == silent ]] && echo yes || echo no)" \
        "$said_silent"
    press_box_saying ports "$(ports_text back)" 30
fi
ui_asks wait --timeout 5000 nobox ports || fail "a ports box stays up: $(ui boxes)"
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
rig_stop

inspection_results check "$scenario" "$rig_dir/transcript.txt" "$database" "$base/registry.txt" \
    "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"
# With the port lost or the board silent while the rollers turn, the first brake run is
# measured twice: the one the loss broke, then the whole one; lost after its result, or before
# the test, once.
if [[ $fault == silent ]]; then
    asked=$(grep -c ' recv S unanswered, silent$' "$rig_dir/transcript.txt" || true)
    ((asked > 0)) || fail "the silent board was not asked for its zero readings"
fi
attempts=$(awk '$2 == "recv" && $3 == "B" && $4 == "brake" { last[$5] = $NF }
    END { for (run in last) print run ":" last[run] }' "$rig_dir/transcript.txt" |
    sort -n | paste -sd ' ')
expect "the attempts of each brake run" "$expected_attempts" "$attempts"
echo "controller_lost: passed"
