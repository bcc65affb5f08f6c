#!/usr/bin/env bash
# A whole first inspection of a linesim scenario's vehicle by the real inspline.exe: booked
# through the booking window with the items the scenario's stands play, over a results
# database of the test's own with the history rows and the vehicle checks on, until the
# main window returns. Then every column of the vehicle's workdata row and of the test's
# wastebook row must be what scripts/inspection_results.py works out from the scenario and
# from linesim's transcript of the lines it sent; a brake run that a scenario makes fail
# once is measured twice, one that the tester stops three times is given up. The report the
# program wrote at the end must print on at most two A4 pages and show the plate, the forces
# and the verdicts worked out from the scenario, and /report must write it again.
# Usage: inspection.sh INSPLINE_EXE UIDRIVER_EXE LINESIM SCENARIO, inside a Wine session;
# SCENARIO is a file of tools/linesim/scenarios.
set -euo pipefail

rig_test_usage="SCENARIO"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" inspection "$@"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:?$usage}
name=$(basename "$scenario" .ini)
test_name="inspection $name"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"

database=$base/results.db
export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"

# The truck's park brake is judged with its whole weight once axle 3 is weighed; too weak, it
# is shown failed after the last brake run, before the end text.
declare -A late_park_failure=([truck_retest]=4)

started=$SECONDS
rig_start "$scenario" "$base/rig"
book_scenario "$scenario"
if [[ -v late_park_failure[$name] ]]; then
    last_run=${late_park_failure[$name]}
    deadline=$((SECONDS + 300))
    until grep -Eq "recv B brake $last_run " "$rig_dir/transcript.txt"; do
        ((SECONDS < deadline)) || fail "brake run $last_run did not start: $(rig_commands)"
        sleep 2
    done
    ui_asks wait --timeout 60000 bform.Label1 caption "$(prompt_text 20 "$RIG_SETTINGS" latin1)" ||
        fail "no failed park-brake check after brake run $last_run: $(rig_commands)"
fi
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
echo "inspection $name: booked and tested in $((SECONDS - started)) s: $(rig_commands)"
report=$(wait_for_report 30)
rig_stop

inspection_results check "$scenario" "$rig_dir/transcript.txt" "$database" "$base/registry.txt" \
    "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"

# The report the program wrote at the end of the test, as a station PC prints it.
bash "$root/scripts/report-print.sh" "$report" "$base/report.pdf" ||
    fail "Chromium did not print the report"
pdfinfo "$base/report.pdf" >"$base/report-info.txt" || fail "the printed report is no PDF"
grep -q '^Page size:.*(A4)' "$base/report-info.txt" || fail "the report is not printed on A4"
pages=$(awk '/^Pages:/ { print $2 }' "$base/report-info.txt")
((pages >= 1 && pages <= 2)) || fail "the report takes $pages pages"
pdftotext -layout "$base/report.pdf" "$base/report.txt" || fail "no text in the printed report"
inspection_results report-check "$scenario" "$rig_dir/transcript.txt" "$database" \
    "$base/registry.txt" "$RIG_SETTINGS" "$base/report.txt" ||
    fail "the printed report does not show the scenario's results and verdicts"
inspection_results report-seal "$report" "$database" ||
    fail "the report does not show the seal that sealbook holds for its test"

# The same report again, from the stored test, by the program's switch.
mv "$report" "$base/at-end.html"
again=$(cd "$rig_dir/settings" && wine "$INSPLINE_EXE" /report "$booked_plate" | tr -d '\r') ||
    fail "/report $booked_plate failed"
[[ $(basename "${again//\\//}") == $(basename "$report") ]] ||
    fail "/report wrote $again, not $(basename "$report")"
cmp -s "$report" "$base/at-end.html" || fail "/report wrote another report than the test's end"
echo "inspection $name: report printed on $pages A4 page(s), written again by /report"

# The seals the program made with the system's cryptography, checked by this machine's build
# (libcrypto) on the rows as they were stored: either side works out the same content and digest.
seals_hold "Driver=SQLite3;Database=$database" \
    "checked 1 seal of line 1 (seal 1), all tests: all hold" ||
    fail "the seal of the test does not hold"

# The car's test is sealed: /verify finds the chain holding and names the test by the seal its
# report carries; one change by hand in the database is then found and named, on the screen and
# on the auditor's page.
verify() {
    local status=0
    (cd "$rig_dir/settings" && wine "$INSPLINE_EXE" /verify "$@") >"$base/verify.txt" \
        2>"$base/verify-err.txt" || status=$?
    tr -d '\r' <"$base/verify.txt" >"$base/verify-out.txt"
    return "$status"
}
verify_says() {
    grep -Fq -- "$1" "$base/verify-out.txt" ||
        fail "/verify does not say \"$1\": $(cat "$base/verify-out.txt" "$base/verify-err.txt")"
}
if [[ $name == car_passes ]]; then
    seal=$(sqlite3 "$database" 'select "Seal" from sealbook') || fail "cannot read the sealbook"
    [[ $seal =~ ^[0-9a-f]{64}$ ]] || fail "the sealbook holds no single seal: $seal"
    status=0
    verify || status=$?
    expect "/verify's exit code" 0 "$status"
    verify_says "checked 1 seal of line 1 (seal 1), all tests: all hold"
    status=0
    verify --seal "$seal" || status=$?
    expect "/verify --seal's exit code" 0 "$status"
    verify_says "seal ${seal:0:16}"$'\xe2\x80\xa6'" is line 1 seal 1: $booked_plate tested "
    sqlite3 "$database" 'update workdata set BFLAx1 = BFLAx1 + 500' ||
        fail "cannot change the stored brake force"
    status=0
    verify --report verify.html || status=$?
    expect "/verify's exit code after the change" 1 "$status"
    verify_says "workdata row of $booked_plate tested "
    verify_says "differs from its seal (line 1 seal 1): BFLAx1"
    mv "$rig_dir/settings/verify.html" "$base/verify.html" || fail "/verify wrote no page"
    grep -q "<td>$booked_plate</td>.*<td>BFLAx1</td>" "$base/verify.html" ||
        fail "the auditor's page does not name the changed test and column"
    # The report of the changed test says so in place of its verdict.
    rm -f "$report"
    (cd "$rig_dir/settings" && wine "$INSPLINE_EXE" /report "$booked_plate" >/dev/null) ||
        fail "/report $booked_plate failed after the change"
    grep -q '<p class="verdict tampered" data-item="overall">The results were changed' "$report" ||
        fail "the report of the changed test does not say that it was changed"
    grep -q '<p class="verdict" data-item="overall">' "$report" &&
        fail "the report of the changed test still shows a verdict"
    echo "inspection $name: sealed, and one change by hand found by /verify and on the report"
fi

# How the brake runs went, from the tester's side: the attempts of each run. The truck's
# imbalanced front axle is measured again once; a check that waits for a later axle or cannot
# be made measures nothing again: the car's front park brake waits for the rear one, the
# truck's park brake for the weight of axle 3, and the vehicle check after the car's rear
# axle lacks the forces of the front axle that the tester stopped three times.
declare -A attempts_wanted=(
    [car_dedicated]="1:1 2:2 3:1"
    [car_passes]="1:1 2:1 3:1 4:1"
    [truck_retest]="1:2 2:1 3:1 4:1"
    [car_gives_up]="1:3 2:1"
    [van_weak_brakes]="1:1 2:2 3:2"
)
attempts=$(awk '$2 == "recv" && $3 == "B" && $4 == "brake" { last[$5] = $NF }
    END { for (run in last) print run ":" last[run] }' "$rig_dir/transcript.txt" |
    sort -n | paste -sd ' ')
expect "the attempts of each brake run" "${attempts_wanted[$name]}" "$attempts"
echo "inspection $name: passed"
