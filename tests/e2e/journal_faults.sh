#!/usr/bin/env bash
# The results journal off the clean path, with the real inspline.exe over a SQLite results
# database of the test's own:
#   locked:  a second program started on the same settings folder first refuses to start
#            tests, with the notice that names the folder; then another program holds the
#            database file locked for 6 s at a time, with 1 s gaps, from the booking to the end
#            of the test, through the weighing and the brakes; the first program keeps what it
#            cannot write, writes it when the file is free, and the rows are then, column for
#            column, those of an uninterrupted test.
#   kill:    with the file locked all along, so that every result goes into the journal, the
#            program is killed at a random moment of the test, three times; the journal then
#            holds only whole records, perhaps a torn end, and the next start writes exactly
#            what it kept, nothing lost, nothing twice; it also tells the test the kill cut
#            off, naming its plate, when the program had one under way.
# Usage: journal_faults.sh INSPLINE_EXE UIDRIVER_EXE LINESIM SCENARIO MODE, inside a Wine
# session.
set -euo pipefail

rig_test_usage="SCENARIO locked|kill"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" journal_faults "$@"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:?$usage}
mode=${rig_test_args[1]:?$usage}
[[ $mode == locked || $mode == kill ]] || fail "$usage"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-crash.sh"

kept_results() {
    python3 "$root/tests/e2e/kept_results.py" "$@"
}
setting() {
    LC_ALL=C grep -a "^$1=" "$RIG_SETTINGS" | cut -d= -f2- | tr -d '\r'
}

database=$base/results.db
export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"

locker_pid=
lock_database() {
    # python3 itself, not a function's subshell, so that the kill reaches the holder.
    python3 "$root/tests/e2e/kept_results.py" lock "$database" "$1" "$2" >>"$base/locker.log" 2>&1 &
    locker_pid=$!
}
free_database() {
    if [[ -n $locker_pid ]]; then
        kill "$locker_pid" 2>/dev/null || true
        wait "$locker_pid" 2>/dev/null || true
        locker_pid=
    fi
}
trap 'status=$?; free_database; (exit "$status"); rig_test_cleanup' EXIT

# Presses the results boxes as they come until the journal is gone.
write_kept_results() {
    local deadline=$((SECONDS + $1)) shown
    while [[ -e $journal ]] || ui_asks wait --timeout 4000 box results; do
        ((SECONDS < deadline)) || fail "the kept results were not written within $1 s: $(ui boxes)"
        if ui_asks wait --timeout 1000 box results; then
            shown=$(ui boxes)
            echo "results box: ${shown//$'\n'/ }"
            [[ $shown != *"$(setting resultrefused)"* ]] || fail "a result was refused: $shown"
            ui_asks press results OK || true
        fi
    done
}

# A second program on the same settings folder: told at its first tick that the journal is
# in use, naming the folder, and refusing the test button.
second_program_refuses() {
    local settings_folder second_work second_pid in_use told shown
    settings_folder=$(windows_path "$rig_dir/settings")
    # The same program under another name, so that each can be asked apart.
    cp "$INSPLINE_EXE" "$base/inspline2.exe"
    second_work=$base/work2
    mkdir -p "$second_work"
    item_lists "$second_work"
    rig_backgrounds "$second_work"
    (cd "$second_work" && exec wine "$base/inspline2.exe") >"$base/inspline2.log" 2>&1 &
    second_pid=$!
    second() {
        wine "$UIDRIVER_EXE" --process inspline2.exe "$@" 2>>"$base/uidriver2.err"
    }
    in_use=$(setting journalinuse)
    told=0
    for _ in $(seq 1 30); do
        shown=$(second boxes || true)
        if [[ $shown == *results$'\t'*"$in_use"* ]]; then
            [[ $shown == *"$settings_folder"* ]] ||
                fail "the notice does not name the folder $settings_folder: $shown"
            echo "second program: $shown"
            second press results OK >/dev/null || fail "cannot press the second program's box"
            told=1
            break
        fi
        second press inspline OK >/dev/null 2>&1 || true
        second press ports OK >/dev/null 2>&1 || true
        sleep 1
    done
    ((told)) || fail "the second program did not say that the journal is in use: $(second boxes)"
    second click MainForm.Button1 >/dev/null || fail "cannot click the second program's test button"
    second wait --timeout 5000 box results >/dev/null ||
        fail "the second program's test button gave no notice"
    [[ $(second boxes) == *"$in_use"* ]] || fail "the test button's notice: $(second boxes)"
    second press results OK >/dev/null || true
    [[ $(second get bookForm visible) == 0 ]] || fail "the second program opened its booking"
    kill "$second_pid" 2>/dev/null || true
    wine taskkill /F /IM inspline2.exe >/dev/null 2>&1 || true
    wait "$second_pid" 2>/dev/null || true
}

case $mode in
locked)
    rig_start "$scenario" "$base/rig"
    second_program_refuses
    journal=$rig_dir/settings/results.journal
    book_scenario "$scenario"
    lock_database 6 1
    wait_for_end_of_test 400 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
    free_database
    grep -q '^locked' "$base/locker.log" || fail "the database was never locked"
    write_kept_results 120
    rig_stop
    inspection_results check "$scenario" "$rig_dir/transcript.txt" "$database" \
        "$base/registry.txt" "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"
    ;;
kill)
    for run in 1 2 3; do
        inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
        rm -rf "$base/rig"
        rig_start "$scenario" "$base/rig"
        journal=$rig_dir/settings/results.journal
        book_scenario "$scenario"
        lock_database 3600 0
        sleep $((RANDOM % 70 + 5))
        wine taskkill /F /IM inspline.exe >/dev/null 2>&1 || fail "cannot kill inspline.exe"
        wait "$inspline_pid" 2>/dev/null || true
        inspline_pid=
        read -r position _ < <(crash_record)
        cp "$database" "$base/expected.db"
        free_database
        if [[ -e $journal ]]; then
            cp "$journal" "$base/journal.copy"
            kept_results apply "$base/journal.copy" "$base/expected.db" ||
                fail "the journal left by the kill is not whole records and a torn end"
        fi
        start_inspline >/dev/null
        wait_for_title_screen >>"$rig_dir/title.log"
        told=$(crash_start_box 10)
        if [[ $position == none ]]; then
            [[ -z $told ]] || fail "a test was told cut off with none under way: $told"
        else
            [[ $told == *"$(setting notice)"*"$booked_plate"* ]] ||
                fail "the test cut off at position $position was not told: $told"
            echo "journal_faults kill: start box: $told"
        fi
        write_kept_results 60
        compgen -G "$rig_dir/settings/results.journal.damaged-*" >/dev/null &&
            fail "a kill was taken for damage"
        kept_results same "$database" "$base/expected.db" ||
            fail "the rows after the replay are not those the journal kept"
        echo "journal_faults kill: run $run passed"
        rig_stop
    done
    ;;
esac
echo "journal_faults $mode: passed"
