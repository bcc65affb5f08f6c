#!/usr/bin/env bash
# The real inspline.exe killed (SIGKILL) in the middle of a test and started again, over a
# SQLite results database of the test's own that holds an earlier day's rows. The database is
# held locked from the first brake run on, so the results of that run wait in the journal; the
# program is killed a second after the park brake of axle 1 began. After the start that
# follows:
#   - a box captioned "test" names the cut-off test: its plate, its time and the station it
#     was at ("Park brake, Axle 1" in the English texts);
#   - the journal is replayed: the rows are then exactly those the kill left with the kept
#     statements run once, the cut-off test's history row neither doubled nor lost;
#   - the vehicle is booked again and tested to its end: its workdata row and its new history
#     row are, column for column, what scripts/inspection_results.py works out from the
#     scenario and the board's transcript of that test;
#   - the earlier day's rows and the cut-off test's history row are as they were, and every
#     test has one history row;
#   - the cut-off test and the test booked again are sealed, and their seals hold.
# Usage: line_crash_restart.sh INSPLINE_EXE UIDRIVER_EXE LINESIM SCENARIO, inside a Wine
# session; SCENARIO is a file of tools/linesim/scenarios with a park brake on axle 1 as its
# second brake run.
set -euo pipefail

rig_test_usage="SCENARIO"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" line_crash_restart "$@"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:?$usage}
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
echo "$scenario" >"$base/day.txt"
export RIG_DAY=$base/day.txt
eval "$(inspection_results booking "$scenario")" || fail "cannot read the booking of $scenario"
crash_seed_earlier "$database" "$plate"
earlier="\"RegisterNumber\" = 'EARLIER 1' or \"TestDateTime\" = '2026-12-02 14:15:16'"
crash_rows "$database" "$earlier" >"$base/earlier.txt"

locker_pid=
trap 'status=$?; free_database; (exit "$status"); rig_test_cleanup' EXIT

started=$SECONDS
rig_start "$scenario" "$base/rig"
journal=$rig_dir/settings/results.journal
book_scenario "$scenario"
wait_for_transcript "recv B brake 1 " 300
# python3 itself, not a function's subshell, so that the kill reaches the holder.
python3 "$root/tests/e2e/kept_results.py" lock "$database" 3600 0 >>"$base/locker.log" 2>&1 &
locker_pid=$!
wait_for_transcript "recv B brake 2 " 120
sleep 1
read -r position tested < <(crash_record)
expect "the station recorded before the kill" "10" "$position"
crash_kill
echo "line_crash_restart: killed at position $position of the test at $tested," \
    "$((SECONDS - started)) s after the rig started"

cp "$database" "$base/expected.db"
free_database
[[ -s $journal ]] || fail "the kill left no kept results to replay"
cp "$journal" "$base/journal.copy"
kept_results apply "$base/journal.copy" "$base/expected.db" ||
    fail "the journal left by the kill is not whole records and a torn end"

start_inspline >/dev/null
wait_for_title_screen >>"$rig_dir/title.log"
told=$(crash_start_box 30)
echo "line_crash_restart: start box: $told"
[[ -n $told ]] || fail "no box told the cut-off test after the start"
for part in "$(setting notice)" "Plate: $plate" "Tested: $tested" "Park brake, Axle 1"; do
    [[ $told == *"$part"* ]] || fail "the start box does not say '$part': $told"
done
written=$(crash_replayed 60)
echo "line_crash_restart: replay: $written"
[[ $written == *"$(setting resultswritten)"* ]] || fail "no box said the kept results were written"
kept_results same "$database" "$base/expected.db" ||
    fail "the rows after the replay are not those the kill left with the journal run once"
crash_rows "$database" "\"TestDateTime\" = '$tested'" wastebook >"$base/cut.txt"

book_scenario "$scenario"
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
rig_stop

crash_last_test "$rig_dir/transcript.txt" "$base/again.txt"
inspection_results check "$scenario" "$base/again.txt" "$database" "$base/registry.txt" \
    "$RIG_SETTINGS" || fail "the test booked again did not store the scenario's results"
crash_rows "$database" "$earlier" | diff "$base/earlier.txt" - ||
    fail "the earlier day's rows changed"
crash_rows "$database" "\"TestDateTime\" = '$tested'" wastebook | diff "$base/cut.txt" - ||
    fail "the cut-off test's history row changed"
counts=$(crash_history_counts "$database")
echo "line_crash_restart: history rows per test: ${counts//$'\n'/, }"
expect "the tests with history rows" 4 "$(wc -l <<<"$counts")"
[[ $(awk '$NF != 1' <<<"$counts") == "" ]] || fail "a test has more than one history row: $counts"
# The cut-off test is sealed at the start after the kill, behind its kept results, and the test
# booked again at its end; the earlier day's rows, stored before the seals, are left out.
day=${tested%% *}
seals_hold "Driver=SQLite3;Database=$database" \
    "checked 2 seals of line 1 (seals 1 to 2), tests from $day 00:00:00: all hold" --from "$day" ||
    fail "the seals of the cut-off test and the test booked again do not hold"
echo "line_crash_restart: passed in $((SECONDS - started)) s"
