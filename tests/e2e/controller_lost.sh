#!/usr/bin/env bash
# The line controller's port lost during the brakes: linesim pulls the board's terminal out
# for 3 s, by default (car_unplugged.ini) while the rollers of the first brake run turn, with
# car_unplugged_after_result.ini just after the program took that run's result. The real
# inspline.exe must tell the operator which device on which port was lost and that it is back,
# open the port again, measure that brake again from its start only when it had stored nothing
# of it (ATTEMPTS: the attempts of each brake run), and store a complete row: every column what
# scripts/inspection_results.py works out from the scenario and the transcript.
# Usage: controller_lost.sh INSPLINE_EXE UIDRIVER_EXE LINESIM [SCENARIO ATTEMPTS], inside a
# Wine session.
set -euo pipefail

rig_test_usage="[SCENARIO ATTEMPTS]"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" controller_lost "$@"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:-car_unplugged.ini}
expected_attempts=${rig_test_args[1]:-1:2 2:1 3:1 4:1}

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

rig_start "$scenario" "$base/rig"
book_scenario "$scenario"
wait_for_transcript "port unplugged" 300
press_box_saying ports "$(ports_text lost)" 30
press_box_saying ports "$(ports_text back)" 30
ui_asks wait --timeout 5000 nobox ports || fail "a ports box stays up: $(ui boxes)"
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
rig_stop

inspection_results check "$scenario" "$rig_dir/transcript.txt" "$database" "$base/registry.txt" \
    "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"
# With the port lost while the rollers turn, the first brake run is measured twice: the one the
# lost port broke, then the whole one; lost after its result, once.
attempts=$(awk '$2 == "recv" && $3 == "B" && $4 == "brake" { last[$5] = $NF }
    END { for (run in last) print run ":" last[run] }' "$rig_dir/transcript.txt" |
    sort -n | paste -sd ' ')
expect "the attempts of each brake run" "$expected_attempts" "$attempts"
echo "controller_lost: passed"
