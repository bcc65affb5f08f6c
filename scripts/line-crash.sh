# shellcheck shell=bash
# The program killed in the middle of a test on the line rig and started again, for the
# end-to-end test and the bench of kills: the kill itself (SIGKILL of the program's Wine
# process, as a crash or a power cut leaves it), the test the program keeps under way, the
# box that tells a cut-off test after the next start, the rows a kill must leave alone and the
# board's transcript of the test booked again. Source scripts/line-inspection.sh first; the
# caller runs the rig with RIG_DAY naming a day of the scenario's vehicle, so that the test
# booked again plays the vehicle from its first axle.

# The process holding the database locked (locker_pid, set by the caller) ended, if any.
free_database() {
    if [[ -n ${locker_pid:-} ]]; then
        kill "$locker_pid" 2>/dev/null || true
        wait "$locker_pid" 2>/dev/null || true
        locker_pid=
    fi
}

# The results of an earlier day: a vehicle of another plate (workdata and wastebook) and an
# earlier test of PLATE (wastebook), which no kill, replay or booking of PLATE may change.
crash_seed_earlier() {
    local database=$1 plate=${2//\'/\'\'}
    sqlite3 "$database" <<EOF || fail "cannot store the earlier rows in $database"
insert into workdata("RegisterNumber", "TestDateTime", "RepeatTimes", "AxleWeight1",
    "SideSlip1", "BFLAx1", "BFRAx1")
    values('EARLIER 1', '2026-12-01 09:10:11', 2, 1320, -1.5, 4100, 3950);
insert into wastebook("RegisterNumber", "TestDateTime", "RepeatTimes", "SideSlip1", "BFLAx1",
    "BFRAx1") values('EARLIER 1', '2026-12-01 09:10:11', 2, -1.5, 4100, 3950);
insert into wastebook("RegisterNumber", "TestDateTime", "RepeatTimes", "SideSlip1", "BFLAx1")
    values('$plate', '2026-12-02 14:15:16', 2, 2.5, 3333);
EOF
}

# crash_rows DATABASE WHERE [TABLE...]: the rows of the tables (default workdata and wastebook)
# that WHERE chooses, every column, in a fixed order; to compare before and after.
crash_rows() {
    local database=$1 where=$2 table tables=("${@:3}")
    ((${#tables[@]})) || tables=(workdata wastebook)
    for table in "${tables[@]}"; do
        echo "[$table]"
        sqlite3 -line "$database" \
            "select * from $table where $where order by \"RegisterNumber\", \"TestDateTime\"" ||
            fail "cannot read $table of $database"
    done
}

# The history rows of each test, "TIME COUNT" a line.
crash_history_counts() {
    sqlite3 -separator ' ' "$1" \
        'select "TestDateTime", count(*) from wastebook group by "RegisterNumber", "TestDateTime" order by 1' ||
        fail "cannot count the history rows of $1"
}

# Ends the program as a crash would: SIGKILL to its Wine process, which then leaves no word.
crash_kill() {
    # shellcheck disable=SC2154 # inspline_pid: set by start_inspline
    kill -KILL "$inspline_pid" || fail "cannot kill inspline.exe ($inspline_pid)"
    wait "$inspline_pid" 2>/dev/null || true
    inspline_pid=
    # Wine's server lets the process go at once; its windows go with it.
    ui_asks wait --timeout 10000 gone || fail "inspline.exe still runs after SIGKILL"
}

# The test the program keeps under way in the settings folder: "POSITION TIME" (the plan
# position, the test's time), or "none".
crash_record() {
    # shellcheck disable=SC2154 # rig_dir: set by rig_start
    local file=$rig_dir/settings/test.underway
    if [[ ! -e $file ]]; then
        echo none
        return
    fi
    awk '$1 == "position" { position = $2 } $1 == "time" { time = $2 " " $3 }
        END { print position, time }' "$file"
}

# crash_start_box SECONDS: waits up to SECONDS for the box captioned "test" that tells the test
# a kill cut off, prints its text on one line and presses it; prints nothing when none came.
crash_start_box() {
    local shown
    if ! ui_asks wait --timeout "$(($1 * 1000))" box test; then
        return 0
    fi
    shown=$(ui boxes) || fail "cannot read the boxes"
    shown=$(grep -a $'^test\t' <<<"$shown" | cut -f2-)
    ui_asks press test OK || fail "cannot press the test box"
    echo "${shown//\\n/ | }"
}

# crash_replayed SECONDS: presses the results boxes until the kept results are written and the
# journal is gone; prints what the boxes said, or nothing when there was nothing to write.
crash_replayed() {
    local deadline=$((SECONDS + $1)) journal=$rig_dir/settings/results.journal shown told=
    while [[ -e $journal ]] || ui_asks wait --timeout 4000 box results; do
        ((SECONDS < deadline)) || fail "the kept results were not written within $1 s: $(ui boxes)"
        if ui_asks wait --timeout 1000 box results; then
            shown=$(ui boxes)
            told+="${told:+ | }$(grep -a $'^results\t' <<<"$shown" | cut -f2- | tr '\n' ' ')"
            ui_asks press results OK || true
        fi
    done
    echo "$told"
}

# crash_last_test TRANSCRIPT OUT: the board's transcript from the start of its last test on
# (the day's mark of it), which the results check reads as a whole inspection.
crash_last_test() {
    awk 'NR == FNR { if ($2 == "vehicle" || $2 == "day") last = FNR; next } FNR >= last' \
        "$1" "$1" >"$2" || fail "cannot cut $1"
    [[ -s $2 ]] || fail "no test in $1"
}

# The board's phase at SECONDS since linesim started: the last command it had received.
crash_board_phase() {
    awk -v at="$2" '$2 == "recv" && $1 <= at { last = $3 " " $4 " " $5 " " $6 " " $7 " " $8 }
        END { sub(/ +$/, "", last); print (last == "" ? "-" : last) }' "$1"
}
