# shellcheck shell=bash
# Driving a running inspline.exe from outside through uidriver.exe, for the main job and the
# end-to-end tests. The caller defines fail (report and exit), sets INSPLINE_EXE,
# UIDRIVER_EXE, out (where the program's log goes), work (its current directory) and, to play
# the LED screen, LINESIM, and runs inside a Wine session (scripts/wine-session.sh).

# The prefix maps Z: to the Linux root.
windows_path() {
    local path=$1
    printf 'Z:%s' "${path//\//\\}"
}

# The folder the program takes control.ini from: the registry value dir4inifile, which the
# program reads once at its start. Each reports its own failure and returns non-zero.
set_settings_dir() {
    wine reg add 'HKCU\Dorvex' /v dir4inifile /d "$(windows_path "$1")" /f >/dev/null
}

# Back to the current directory; nothing to do when the value is not there.
clear_settings_dir() {
    wine reg query 'HKCU\Dorvex' /v dir4inifile >/dev/null 2>&1 || return 0
    wine reg delete 'HKCU\Dorvex' /v dir4inifile /f >/dev/null
}

# The port of a bound device: the registry value named after its device key, MEGA128_1 for
# the line controller and LEDscr1 for the LED screen, also read once at the program's start.
set_device_port() {
    wine reg add 'HKCU\Dorvex' /v "$1" /d "$2" /f >/dev/null
}

clear_device_port() {
    wine reg query 'HKCU\Dorvex' /v "$1" >/dev/null 2>&1 || return 0
    wine reg delete 'HKCU\Dorvex' /v "$1" /f >/dev/null
}

# The LED screen played by linesim (the native program LINESIM) on the prefix's port comN,
# writing its frames, its output and its complaints into DIR. Sets linesim_pid and returns
# once the port is linked.
start_led_screen() {
    local port=$1 dir=$2 deadline=$((SECONDS + 10))
    [[ -x $LINESIM ]] || fail "no linesim at $LINESIM (the native build makes it)"
    mkdir -p "$dir"
    "$LINESIM" --led-port "$port" --prefix "$WINEPREFIX" --out "$dir" \
        >"$dir/linesim.out" 2>"$dir/linesim.err" &
    linesim_pid=$!
    until grep -q '^led ' "$dir/linesim.out"; do
        kill -0 "$linesim_pid" 2>/dev/null ||
            fail "linesim ended at its start: $(<"$dir/linesim.err")"
        ((SECONDS < deadline)) || fail "linesim did not link com$port within 10 s"
        sleep 0.2
    done
}

# Waits up to SECONDS for the first frame of the screen writing into DIR.
wait_for_led_frame() {
    local dir=$1 deadline=$((SECONDS + $2))
    until grep -q '^frame 1 ' "$dir/linesim.out"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# Stops linesim and sets led_frames and led_malformed from its count line.
stop_led_screen() {
    local dir=$1 status=0 words
    kill -TERM "$linesim_pid" 2>/dev/null || fail "linesim ended early: $(<"$dir/linesim.err")"
    wait "$linesim_pid" || status=$?
    linesim_pid=
    ((status == 0)) || fail "linesim ended with exit code $status: $(<"$dir/linesim.err")"
    read -ra words < <(tail -n 1 "$dir/linesim.out")
    [[ ${words[0]:-} == frames && ${words[2]:-} == malformed ]] ||
        fail "linesim did not end with its counts: $(tail -n 1 "$dir/linesim.out")"
    # shellcheck disable=SC2034 # for the caller
    led_frames=${words[1]} led_malformed=${words[3]}
}

# uidriver's output goes through files, never a pipe: a Wine program may start the desktop
# process (explorer.exe), which inherits its output and lives on, so that a reader of a pipe,
# such as $(ui ...), would wait for the session's end.
ui() {
    local output status=0
    output=$(mktemp)
    wine "$UIDRIVER_EXE" --process inspline.exe "$@" >"$output.out" 2>"$output.err" || status=$?
    cat "$output.out"
    cat "$output.err" >&2
    rm -f "$output" "$output.out" "$output.err"
    return "$status"
}

# Like ui, for questions: status 1 is the answer "no" (not found, false, timed out), whose
# explanation is of no interest; other failures end the run.
ui_asks() {
    local status=0 errors
    errors=$(ui "$@" 2>&1 >/dev/null) || status=$?
    ((status <= 1)) || fail "uidriver $* failed (exit $status): $errors"
    return "$status"
}

# The booking window's item lists in the program's folder DIR, empty unless the caller put its
# own there: without them the program reports a missing list in a box as it starts.
item_lists() {
    local list
    for list in modellist.txt ownerlist.txt; do
        [[ -e $1/$list ]] || : >"$1/$list"
    done
}

start_inspline() {
    mkdir -p "$work"
    item_lists "$work"
    (cd "$work" && exec wine "$INSPLINE_EXE") >"$out/inspline.log" 2>&1 &
    inspline_pid=$!
    echo "inspline.exe started in $work"
}

# Without background2.bmp in its work folder the program reports it once, in a box captioned
# "inspline", when the main window first paints: that box must have come and been pressed
# before the title screen counts as shown, and must not come again. Boxes of other causes
# (ports) are pressed on the way.
wait_for_title_screen() {
    local deadline=$((SECONDS + 30)) picture_due=0 picture_told=0 shown
    [[ -f $work/background2.bmp ]] || picture_due=1
    while ((SECONDS < deadline)); do
        kill -0 "$inspline_pid" 2>/dev/null || fail "inspline.exe ended before its title screen"
        if ui_asks wait --timeout 1500 box inspline; then
            shown=$(ui boxes)
            sed 's/^/error box: /' <<<"$shown"
            if [[ $shown == *background2.bmp* ]]; then
                ((picture_told == 0)) || fail "the box about background2.bmp came again"
                picture_told=1 picture_due=0
            fi
            ui_asks press inspline OK || fail "the inspline box went before it was pressed"
            # The next box may follow at once; the same one must not.
            if ! ui_asks wait --timeout 5000 nobox inspline && [[ $(ui boxes) == "$shown" ]]; then
                fail "the inspline box stays up or comes back: $shown"
            fi
        elif ((picture_due == 0)) && ui_asks wait --timeout 500 MainForm visible 1; then
            return 0
        fi
    done
    if ((picture_due)); then
        fail "no box about the missing background2.bmp within 30 s"
    fi
    fail "no title screen within 30 s"
}

print_title_captions() {
    local control caption
    for control in Button1 Button2 Button3 Label1; do
        caption=$(ui get "MainForm.$control" caption)
        echo "MainForm.$control: $caption"
    done
}

close_inspline() {
    local status=0 errors
    errors=$(ui click MainForm.Button3 2>&1) ||
        fail "cannot click MainForm.Button3: $errors; boxes: $(ui boxes)"
    ui wait --timeout 10000 gone || fail "inspline.exe did not close"
    wait "$inspline_pid" || status=$?
    echo "inspline.exe exit code $status"
    ((status == 0)) || fail "inspline.exe ended with exit code $status (log: $out/inspline.log)"
}

# A check of a test: what was got must be what was wanted.
expect() {
    local what=$1 want=$2 got=$3
    [[ $got == "$want" ]] || fail "$what: expected '$want', got '$got'"
}
