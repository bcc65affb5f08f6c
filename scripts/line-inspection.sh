# shellcheck shell=bash
# A whole inspection on the line rig, for the main job and the end-to-end tests: settings
# whose results go into a SQLite database of the run's own, the booking of a scenario's
# vehicle through the booking window, and the wait for the end of the test. Source
# scripts/line-rig.sh first; the caller defines fail and runs inside a Wine session.

inspection_results() {
    python3 "$INSPLINE_ROOT/scripts/inspection_results.py" "$@"
}

# seals_hold CONNECTION SUMMARY [OPTION...]: the native tree's verify_seals (libcrypto) checks
# the seals the program made under Windows in the results database of CONNECTION, with /verify's
# options; every one must hold, with SUMMARY its last line. Its output goes to standard error
# when not.
seals_hold() {
    local connection=$1 summary=$2 out status=0
    shift 2
    out=$("$INSPLINE_ROOT/build/native/tools/verify_seals/verify_seals" "$connection" "$@" 2>&1) ||
        status=$?
    if ((status != 0)) || [[ $(tail -n 1 <<<"$out") != "$summary" ]]; then
        echo "the seals' check (exit $status) says: $out" >&2
        return 1
    fi
}

# inspection_settings SAMPLE DATABASE FILE: the sample control.ini as FILE, with the history
# rows and the vehicle checks on and a fresh DATABASE holding the program's tables.
inspection_settings() {
    local sample=$1 database=$2 file=$3
    rm -f "$database"
    sqlite3 "$database" <"$INSPLINE_ROOT/db/schema/sqlite.sql" || fail "cannot create $database"
    inspection_connection "$sample" "Driver=SQLite3;Database=$database" |
        LC_ALL=C sed -e 's/^recordwasterbook=[^\r]*/recordwasterbook=yes/' \
            -e 's/^judgeall=[^\r]*/judgeall=yes/' >"$file" || fail "cannot write $file"
    if ! LC_ALL=C grep -q '^recordwasterbook=yes' "$file" ||
        ! LC_ALL=C grep -q '^judgeall=yes' "$file"; then
        fail "$sample has no recordwasterbook and judgeall to switch on"
    fi
}

# inspection_connection FILE CONNECTION [LINE]: FILE with [database] connection set to
# CONNECTION, in the file's [database] section when it has one (the program reads the first),
# and with LINE the line's number there, for lines that store into one server.
inspection_connection() {
    local file=$1 connection=$2 keys
    keys="connection=$connection"$'\r'
    [[ -z ${3:-} ]] || keys+=$'\n'"line=$3"$'\r'
    if LC_ALL=C grep -q '^\[database\]' "$file"; then
        LC_ALL=C awk -v keys="$keys" -v with_line="${3:+1}" '
            (/^connection=/ || (with_line && /^line=/)) && in_database { next }
            { print }
            /^\[/ { in_database = 0 }
            /^\[database\]/ { in_database = 1; print keys }' "$file"
    else
        cat "$file"
        printf '\r\n[database]\r\n%s\n' "$keys"
    fi
}

# press_box_saying CAPTION TEXT SECONDS: waits for a box captioned CAPTION that says TEXT and
# presses it, leaving what the boxes said in pressed_boxes; another box of that caption may
# follow at once.
press_box_saying() {
    local caption=$1 text=$2 deadline=$((SECONDS + $3)) shown
    until shown=$(ui boxes) && [[ $shown == *"$caption"$'\t'*"$text"* ]]; do
        ((SECONDS < deadline)) || fail "no $caption box saying '$text' within $3 s: $shown"
        sleep 1
    done
    echo "$caption box: $shown"
    # shellcheck disable=SC2034 # for the caller
    pressed_boxes=$shown
    ui_asks press "$caption" OK || fail "cannot press the $caption box"
}

# wait_for_transcript PATTERN SECONDS: until a line of the board's transcript matches the
# extended regular expression PATTERN.
wait_for_transcript() {
    local deadline=$(($2 + SECONDS))
    # shellcheck disable=SC2154 # rig_dir: set by rig_start
    until grep -Eq "$1" "$rig_dir/transcript.txt"; do
        ((SECONDS < deadline)) || fail "no '$1' in the transcript within $2 s: $(rig_commands)"
        sleep 1
    done
}

# prompt_text N FILE ENCODING: guidance text N of a settings file, in UTF-8 as uidriver shows it.
prompt_text() {
    LC_ALL=C grep -a "^msg$1=" "$2" | cut -d= -f2- | tr -d '\r"' | iconv -f "$3" -t utf-8
}

# Ticks or clears a check box of the booking window.
booking_box() {
    local box=bookForm.$1 want=$2
    [[ $(ui get "$box" checked) == "$want" ]] && return
    ui click "$box" || fail "cannot click $box"
    ui_asks wait --timeout 5000 "$box" checked "$want" || fail "$box does not become $want"
}

# book_scenario SCENARIO: presses the test button and books the scenario's vehicle as a new
# model with the items its stands play: a first inspection.
book_scenario() {
    fill_booking "$1"
    start_booking
}

# fill_booking SCENARIO: the booking of book_scenario, up to the start button.
fill_booking() {
    local plate axles side_slip service_axles park_axles suspension axle box
    local service_boxes=(CheckBox2 CheckBox3 CheckBox7 CheckBox8 CheckBox14)
    local park_boxes=(CheckBox9 CheckBox10 CheckBox11 CheckBox12 CheckBox13)
    eval "$(inspection_results booking "$1")" || fail "cannot read the booking of $1"
    ui click MainForm.Button1 || fail "cannot click the test button"
    ui_asks wait --timeout 5000 bookForm visible 1 || fail "no booking window"
    ui set bookForm.Edit1 "$plate" || fail "cannot type the plate"
    ui type bookForm.Edit1 '\n' || fail "cannot press Enter in the plate"
    ui_asks wait --timeout 5000 bookForm.Chezhu visible 1 ||
        fail "Enter on the plate shows no owner"
    ui type bookForm.Chezhu "Line Rig" || fail "cannot type the owner"
    ui type bookForm.VehiModel "RIG $axles-AXLE"'\n' || fail "cannot type the model"
    ui_asks wait --timeout 5000 bookForm.btnStart visible 1 ||
        fail "Enter on a new model opens no model data"
    ui set bookForm.Edit2 "$axles" || fail "cannot type the axle count"
    ui click bookForm.firstcheck || fail "cannot choose first inspection"
    ui_asks wait --timeout 5000 bookForm.CheckBox1 checked 1 ||
        fail "first inspection ticks no item"
    booking_box CheckBox1 "$side_slip"
    for axle in 1 2 3 4 5; do
        ((axle <= axles)) || break
        box=0
        [[ " $service_axles " == *" $axle "* ]] && box=1
        booking_box "${service_boxes[axle - 1]}" "$box"
        # The model's park-brake axles, which the booking needs even when the park-brake item
        # is left out.
        if [[ -n $park_axles ]]; then
            box=0
            [[ " $park_axles " == *" $axle "* ]] && box=1
            booking_box "${park_boxes[axle - 1]}" "$box"
        fi
    done
    booking_box CheckBox5 "$([[ -n $park_axles ]] && echo 1 || echo 0)"
    # A known model may come with the suspension ticked; the box shows on plates only.
    if ((suspension)) || [[ $(ui get bookForm.CheckBox20 visible) == 1 ]]; then
        booking_box CheckBox20 "$suspension"
    fi
    # shellcheck disable=SC2034 # for the caller
    booked_plate=$plate
}

# Presses the booking window's start button; the window closes as the test starts.
start_booking() {
    ui click bookForm.btnStart || fail "cannot click the start button"
    ui_asks wait --timeout 10000 bookForm visible 0 ||
        fail "the booking window stays open: $(ui boxes)"
}

# wait_for_end_of_test SECONDS END_TEXT: until the brake window shows the end text (guidance
# text 8) and the main window has come back a second later. Seldom asked: each question
# starts a Wine process, which takes the program's processor time.
wait_for_end_of_test() {
    local deadline=$((SECONDS + $1)) end_text=$2
    until [[ $(ui get bform.Label1 caption) == "$end_text" ]]; do
        ((SECONDS < deadline)) ||
            fail "the test did not end within $1 s: $(rig_commands); boxes: $(ui boxes)"
        sleep 3
    done
    sleep 2
}

# wait_for_report SECONDS: the path of the report the program wrote into the settings folder's
# reports when the test ended.
wait_for_report() {
    local deadline=$((SECONDS + $1)) report
    until report=$(find "$rig_dir/settings/reports" -name '*.html' -print -quit 2>/dev/null) &&
        [[ -n $report ]]; do
        ((SECONDS < deadline)) || fail "no report within $1 s; boxes: $(ui boxes)"
        sleep 1
    done
    echo "$report"
}
