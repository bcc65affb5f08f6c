# shellcheck shell=bash
# The line rig: one vehicle scenario played on the whole line for the real inspline.exe.
# rig_start SCENARIO DIR [away] gives the prefix a fresh HKCU\Dorvex (the ports, the stands'
# scale factors and weigher, the settings folder), puts control.ini (RIG_SETTINGS, default
# samples/control.ini) into DIR/settings and the windows' background pictures into DIR/work,
# starts linesim playing the board on COM6 and the LED screen on COM4 (with away, the board's
# link taken away until rig_board_back), starts the program in DIR/work and waits for its title
# screen. rig_stop closes the program with its exit button, stops linesim and removes the
# registry key; rig_cleanup, for a trap, ends whatever is still running. DIR collects the
# transcript of the board (transcript.txt), the LED frames (led/), linesim's and the program's
# output and the screenshots taken with rig_screenshot. With RIG_DAY set to a day file,
# linesim plays that day's vehicles (--day) in place of the one scenario, which then gives the
# registry values (the day's stands); RIG_LED names another folder for the LED frames.
# The caller defines fail, sets INSPLINE_EXE, UIDRIVER_EXE, LINESIM and runs inside a Wine
# session (scripts/wine-session.sh); scripts/inspline-ui.sh is sourced here.

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/inspline-ui.sh"

rig_board_port=6
rig_led_port=4

# The registry key the program reads, as the scenario's stands need it.
rig_registry() {
    local scenario=$1 reg=$rig_dir/dorvex.reg
    {
        rig_registry_values "$scenario"
        printf '"dir4inifile"="%s"\r\n' "$(windows_path "$rig_dir/settings" | sed 's/\\/\\\\/g')"
    } >"$reg" || fail "cannot write the registry values of $scenario"
    rig_clear_registry
    wine regedit /S "$(windows_path "$reg")" || fail "cannot import $reg"
    [[ $(wine reg query 'HKCU\Dorvex' /v MEGA128_1 2>/dev/null | tr -d '\r') == *COM$rig_board_port* ]] ||
        fail "the registry values of $reg did not arrive"
}

# rig_registry_values SCENARIO: a registry file with the rig's ports and the scenario's stands,
# which an import adds to the values already there.
rig_registry_values() {
    local name value
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Dorvex]\r\n'
    printf '"MEGA128_1"="COM%s"\r\n"LEDscr1"="COM%s"\r\n' "$rig_board_port" "$rig_led_port"
    "$LINESIM" --registry --scenario "$1" | while read -r name value; do
        printf '"%s"="%s"\r\n' "$name" "$value"
    done
}

rig_clear_registry() {
    wine reg query 'HKCU\Dorvex' >/dev/null 2>&1 || return 0
    wine reg delete 'HKCU\Dorvex' /f >/dev/null
}

rig_start_linesim() {
    local scenario=$1 deadline=$((SECONDS + 10))
    [[ -x $LINESIM ]] || fail "no linesim at $LINESIM (the native build makes it)"
    local vehicles=(--scenario "$scenario")
    [[ -z ${RIG_DAY:-} ]] || vehicles=(--day "$RIG_DAY")
    rig_linesim_started=$(date +%s.%N)
    "$LINESIM" "${vehicles[@]}" --board-port "$rig_board_port" \
        --led-port "$rig_led_port" --prefix "$WINEPREFIX" --out "${RIG_LED:-$rig_dir/led}" \
        --transcript "$rig_dir/transcript.txt" \
        >"$rig_dir/linesim.out" 2>"$rig_dir/linesim.err" &
    linesim_pid=$!
    until grep -qs '^board ' "$rig_dir/linesim.out"; do
        kill -0 "$linesim_pid" 2>/dev/null ||
            fail "linesim ended at its start: $(<"$rig_dir/linesim.err")"
        ((SECONDS < deadline)) || fail "linesim did not link its ports within 10 s"
        sleep 0.1
    done
}

# The windows' pictures in the program's folder DIR, so that no missing-picture box stands in
# the way of a click or of the line's messages.
rig_backgrounds() {
    python3 "$INSPLINE_ROOT/scripts/background-bmp.py" "$1/background2.bmp" 0 96 104 &&
        python3 "$INSPLINE_ROOT/scripts/background-bmp.py" "$1/background22.bmp" 70 84 110 ||
        fail "cannot write the background pictures"
}

# The board's link in the prefix taken away and put back, as a board whose cable is out: the
# program finds no port of that name until it is back.
rig_board_away() {
    local link=$WINEPREFIX/dosdevices/com$rig_board_port
    rig_board_target=$(readlink "$link") || fail "no link $link"
    rm "$link" || fail "cannot remove $link"
}

rig_board_back() {
    ln -s "$rig_board_target" "$WINEPREFIX/dosdevices/com$rig_board_port" ||
        fail "cannot link com$rig_board_port again"
}

rig_start() {
    local scenario=$1 board=${3:-}
    rig_dir=$2
    # The variables inspline-ui.sh works with.
    out=$rig_dir
    work=$rig_dir/work
    mkdir -p "$rig_dir/settings" "${RIG_LED:-$rig_dir/led}" "$work"
    cp "${RIG_SETTINGS:-$INSPLINE_ROOT/samples/control.ini}" "$rig_dir/settings/control.ini"
    rig_backgrounds "$work"
    rig_registry "$scenario"
    rig_start_linesim "$scenario"
    if [[ $board == away ]]; then
        rig_board_away
    fi
    rig_program_started=$(date +%s.%N)
    start_inspline >/dev/null
    wait_for_title_screen >"$rig_dir/title.log"
}

rig_screenshot() {
    local name=$1 form=${2:-}
    ui screenshot "$(windows_path "$rig_dir/$name.png")" ${form:+"$form"} ||
        fail "cannot take the screenshot $name"
}

# Seconds since the program was started at which the board received COMMAND, one per line;
# the program's own clock starts a little later.
rig_received() {
    awk -v command="$1" -v linesim="$rig_linesim_started" -v program="$rig_program_started" \
        '$2 == "recv" && $3 == command { printf "%.3f\n", $1 + linesim - program }' \
        "$rig_dir/transcript.txt"
}

# The commands the board received, in order, as one word.
rig_commands() {
    awk '$2 == "recv" { printf "%s", $3 }' "$rig_dir/transcript.txt"
}

# Waits up to SECONDS for the board to have received COMMAND COUNT times (default once).
rig_wait_for_command() {
    local command=$1 deadline=$((SECONDS + $2)) count=${3:-1}
    until (($(rig_received "$command" | wc -l) >= count)); do
        ((SECONDS < deadline)) || return 1
        sleep 0.2
    done
}

# Closes the program (exit code 0 required), then stops linesim and removes the registry key,
# or with keep leaves it as a station's settings; sets rig_summary to linesim's last line.
# shellcheck disable=SC2120 # keep is for the few that want it
rig_stop() {
    local status=0
    close_inspline >>"$rig_dir/title.log"
    inspline_pid=
    kill -TERM "$linesim_pid" 2>/dev/null || fail "linesim ended early: $(<"$rig_dir/linesim.err")"
    wait "$linesim_pid" || status=$?
    linesim_pid=
    ((status == 0)) || fail "linesim ended with exit code $status: $(<"$rig_dir/linesim.err")"
    rig_summary=$(tail -n 1 "$rig_dir/linesim.out")
    [[ $rig_summary == commands* ]] || fail "linesim did not sum up: $rig_summary"
    [[ ${1:-} == keep ]] || rig_clear_registry || fail "cannot remove HKCU\\Dorvex"
}

# Ends what still runs and removes the registry key; for an EXIT trap.
rig_cleanup() {
    local pid
    for pid in "${inspline_pid:-}" "${linesim_pid:-}"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    inspline_pid= linesim_pid=
    rig_clear_registry
}
