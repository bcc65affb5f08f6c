#!/usr/bin/env bash
# Kills the real inspline.exe K times (SIGKILL of its Wine process) at random moments of a
# test on the line rig and starts it again, over one SQLite results database of its own that
# starts with an earlier day's rows. Each kill: the vehicle of SCENARIO (LINE_CRASH_SCENARIO,
# default car_passes.ini) is booked, and at a random second of its test (0 to 90 s after the
# start button) the program is killed; in half of the kills, chosen at random, the database is
# held locked from a random earlier second on, so that the results from then on wait in the
# journal. Then the program is started again, the box that tells the cut-off test is read, the
# journal is replayed, the vehicle is booked again and tested to its end. Prints a table, a line
# a kill: where it landed (the station the program had recorded, the board's last command,
# the seconds into the test), whether the database was locked, what the start box said, what
# the journal kept and the replay wrote, and whether the rows are right: the rows after the
# replay exactly those the kill left with the kept statements run once; the test booked again
# as scripts/inspection_results.py check works it out from the scenario and the board's
# transcript; the earlier rows and the cut-off test's history row unchanged; one history row
# a test. Exits non-zero when a check failed.
# The random moments come from SEED (default 1), so a run can be repeated.
# INSPLINE_EXE, UIDRIVER_EXE, LINESIM name the programs (default: those of build/win32 and
# build/native). Runs inside a Wine session:
#   bash scripts/wine-session.sh /tmp/crash.log bash tools/bench/line_crash.sh 4
# Usage: line_crash.sh [K] [SEED]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
usage="usage: line_crash.sh [K] [SEED]"
kills=${1:-3}
seed=${2:-1}
if ! [[ $kills =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ ]] || ((kills < 1)); then
    echo "$usage" >&2
    exit 2
fi
scenario_name=${LINE_CRASH_SCENARIO:-car_passes.ini}
rig_test_usage="[K] [SEED]"
# shellcheck source-path=SCRIPTDIR/../../tests/e2e
source "$root/tests/e2e/rig_test.sh" line_crash \
    "${INSPLINE_EXE:-$root/build/win32/app/inspline.exe}" \
    "${UIDRIVER_EXE:-$root/build/win32/tools/uidriver/uidriver.exe}" \
    "${LINESIM:-$root/build/native/tools/linesim/linesim}"
for program in "$INSPLINE_EXE" "$UIDRIVER_EXE" "$LINESIM"; do
    [[ -x $program || -f $program ]] || fail "no $program (build it first)"
done
scenario=$root/tools/linesim/scenarios/$scenario_name
[[ -f $scenario ]] || fail "no scenario $scenario"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-crash.sh"

database=$base/results.db
export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$database" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"
# A day of the one vehicle, a line for each test (the cut-off one and the one booked again), so
# that every test plays it from its first axle.
for _ in $(seq 1 $((2 * kills))); do
    echo "$scenario"
done >"$base/day.txt"
export RIG_DAY=$base/day.txt
eval "$(inspection_results booking "$scenario")" || fail "cannot read the booking of $scenario"
crash_seed_earlier "$database" "$plate"
quoted_plate=${plate//\'/\'\'}
end_text=$(prompt_text 8 "$RIG_SETTINGS" latin1)

locker_pid=
trap 'status=$?; free_database; (exit "$status"); rig_test_cleanup' EXIT

now() {
    date +%s.%N
}
# Sleeps until SECONDS after the wall-clock time FROM.
sleep_until() {
    local left
    left=$(awk -v from="$1" -v after="$2" -v now="$(now)" 'BEGIN { printf "%.3f", from + after - now }')
    if awk -v left="$left" 'BEGIN { exit !(left > 0) }'; then
        sleep "$left"
    fi
}
yes_no() {
    if "$@" >>"$base/checks.log" 2>&1; then echo yes; else echo NO; fi
}

RANDOM=$seed
rig_start "$scenario" "$base/rig"
rows=()
failed=0
for run in $(seq 1 "$kills"); do
    kill_at=$((RANDOM % 901))
    kill_at=$((kill_at / 10)).$((kill_at % 10))
    lock_at=
    # $RANDOM read here, not in a command substitution, whose subshell reseeds it.
    locked=$((RANDOM % 2)) share=$RANDOM
    if ((locked)); then
        lock_at=$(awk -v k="$kill_at" -v r="$share" 'BEGIN { printf "%.1f", k * r / 32767 }')
    fi
    echo "line_crash: run $run: kill at $kill_at s${lock_at:+, database locked from $lock_at s}"
    crash_rows "$database" "\"RegisterNumber\" <> '$quoted_plate'" >"$base/others.txt"
    crash_rows "$database" "1 = 1" wastebook >"$base/history.txt"

    book_scenario "$scenario"
    booked_at=$(now)
    if [[ -n $lock_at ]]; then
        sleep_until "$booked_at" "$lock_at"
        python3 "$root/tests/e2e/kept_results.py" lock "$database" 3600 0 >>"$base/locker.log" 2>&1 &
        locker_pid=$!
    fi
    sleep_until "$booked_at" "$kill_at"
    killed_at=$(now)
    crash_kill
    read -r position tested < <(crash_record)
    phase=$(crash_board_phase "$rig_dir/transcript.txt" \
        "$(awk -v a="$killed_at" -v b="$rig_linesim_started" 'BEGIN { printf "%.3f", a - b }')")
    into=$(awk -v a="$killed_at" -v b="$booked_at" 'BEGIN { printf "%.1f", a - b }')

    cp "$database" "$base/expected.db"
    free_database
    kept=0
    if [[ -e $rig_dir/settings/results.journal ]]; then
        cp "$rig_dir/settings/results.journal" "$base/journal.copy"
        applied=$(python3 "$root/tests/e2e/kept_results.py" apply "$base/journal.copy" \
            "$base/expected.db") || fail "the journal left by the kill is not whole records"
        kept=$(awk '{ print $4 }' <<<"$applied")
    fi

    start_inspline >/dev/null
    wait_for_title_screen >>"$rig_dir/title.log"
    told=$(crash_start_box 15)
    written=$(crash_replayed 120)
    written=$(grep -o '[0-9]*$' <<<"${written%% }" || true)
    replay_right=$(yes_no python3 "$root/tests/e2e/kept_results.py" same "$database" "$base/expected.db")
    told_right=NO
    if [[ $position == none ]]; then
        [[ -n $told ]] || told_right=yes
    elif [[ $told == *"$plate"*"$tested"* ]]; then
        told_right=yes
    fi
    if [[ $position != none ]]; then
        crash_rows "$database" "\"TestDateTime\" = '$tested'" wastebook >"$base/cut.txt"
    fi

    book_scenario "$scenario"
    wait_for_end_of_test 300 "$end_text"
    crash_last_test "$rig_dir/transcript.txt" "$base/again.txt"
    echo "--- run $run" >>"$base/checks.log"
    rows_right=$(yes_no inspection_results check "$scenario" "$base/again.txt" "$database" \
        "$base/registry.txt" "$RIG_SETTINGS")
    earlier_kept=yes
    crash_rows "$database" "\"RegisterNumber\" <> '$quoted_plate'" | cmp -s "$base/others.txt" - ||
        earlier_kept=NO
    # Every history row from before the run is there as it was, the cut-off test's as the
    # replay left it; the lines of a block that changed or went are counted.
    changed=$(diff <(grep -v '^$' "$base/history.txt") \
        <(crash_rows "$database" "1 = 1" wastebook | grep -v '^$') | grep -c '^<' || true)
    if [[ $position != none ]] && [[ $replay_right == yes ]]; then
        crash_rows "$database" "\"TestDateTime\" = '$tested'" wastebook | cmp -s "$base/cut.txt" - ||
            earlier_kept=NO
    fi
    counts=$(crash_history_counts "$database")
    doubled=$(awk '$NF != 1' <<<"$counts" | wc -l)
    history="$(wc -l <<<"$counts") tests, $doubled doubled"
    locking=${lock_at:+locked from $lock_at s}
    locking=${locking:-free}
    case $position in
    none) station="after the end" ;;
    32) station="end text" ;;
    *) station=${told##* | } ;;
    esac
    rows+=("$(printf '| %s | %s | %s (%s) | %s | %s | %s | %s | %s | %s | %s | %s |' "$run" "$into" \
        "$station" "$position" "$phase" "$locking" "$told_right" \
        "$kept" "${written:-0}" "$replay_right" "$rows_right" "$earlier_kept ($changed lines changed), $history")")
    for answer in "$told_right" "$replay_right" "$rows_right" "$earlier_kept"; do
        [[ $answer == yes ]] || failed=1
    done
    ((changed == 0 && doubled == 0)) || failed=1
done
rig_stop

echo
echo "| kill | s into the test | station (position) | board's last command | database | start box right | kept | replayed | rows after replay right | test booked again right | earlier rows kept, history |"
echo "|---|---|---|---|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "seed $seed, scenario $scenario_name; the checks' output: $base/checks.log"
if ((failed)); then
    fail "a kill left something wrong (see the table)"
fi
cp "$base/checks.log" "${TMPDIR:-/tmp}/line_crash-checks.log"
