#!/usr/bin/env bash
# The real inspline.exe and the LED guidance screen: on linesim's terminal the title lines of
# samples/control.ini arrive as a well-formed frame; a screen port with no device, and a
# controller port that another program holds, each cost one box and nothing more: the
# program runs on and its exit button ends it with exit code 0.
# Usage: led_screen.sh INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: led_screen.sh INSPLINE_EXE UIDRIVER_EXE LINESIM"
INSPLINE_EXE=${1:?$usage}
UIDRIVER_EXE=${2:?$usage}
LINESIM=${3:?$usage}
base=$(mktemp -d)
settings=$base/settings

# Free ports of the prefix: the screen's terminal, the held controller port, a port with no
# device. COM1 is not used: Wine links it to /dev/ttyS0 again at every start.
screen_port=4
held_port=5
missing_port=9

fail() {
    echo "led_screen: ${case_name:+$case_name: }$*" >&2
    [[ -f ${out:-}/inspline.log ]] && sed 's/^/inspline.log: /' "$out/inspline.log" >&2
    [[ -f ${out:-}/led/linesim.err ]] && sed 's/^/linesim: /' "$out/led/linesim.err" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/inspline-ui.sh"

# Every test shares the prefix: registry values and port links go whatever the outcome, and
# a failed run keeps its frames, pictures and logs for a look.
cleanup() {
    local status=$? value
    local pid
    for pid in "${inspline_pid:-}" "${linesim_pid:-}" "${holder_pid:-}"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    rm -f "$WINEPREFIX/dosdevices/com$held_port"
    for value in LEDscr1 MEGA128_1; do
        if ! clear_device_port "$value"; then
            echo "led_screen: $value is still in HKCU\\Dorvex of $WINEPREFIX" >&2
            status=1
        fi
    done
    if ! clear_settings_dir; then
        echo "led_screen: dir4inifile is still in HKCU\\Dorvex of $WINEPREFIX" >&2
        status=1
    fi
    if ((status == 0)); then
        rm -rf "$base"
    else
        echo "led_screen: frames, pictures and logs kept in $base" >&2
    fi
    exit "$status"
}
trap cleanup EXIT

# Keeps a terminal open and lets nobody else open it, and links it as the prefix's port N.
# A locked terminal, because root ignores the exclusive mode of a terminal.
hold_port() {
    local port=$1 slave
    python3 -c '
import fcntl, os, pty, signal, struct
master, slave = pty.openpty()
TIOCSPTLCK = 0x40045431
fcntl.ioctl(master, TIOCSPTLCK, struct.pack("i", 1))
print(os.ttyname(slave), flush=True)
signal.pause()
' >"$out/holder.out" &
    holder_pid=$!
    until [[ -s $out/holder.out ]]; do
        kill -0 "$holder_pid" 2>/dev/null || fail "the port holder ended at its start"
        sleep 0.1
    done
    slave=$(<"$out/holder.out")
    [[ -c $slave ]] || fail "the port holder names no terminal: $slave"
    ln -sfn "$slave" "$WINEPREFIX/dosdevices/com$port"
}

# The boxes the program shows up to its title screen, in order, one per line.
start_and_collect_boxes() {
    start_inspline
    wait_for_title_screen >"$out/title.log"
    sed -n 's/^error box: inspline\t//p' "$out/title.log" >"$out/boxes"
    sed 's/^/box: /' "$out/boxes"
}

expect_boxes() {
    local want
    want=$(printf '%s\n' "$@" 'Cannot open file "background2.bmp". No such file or directory.')
    if [[ $(<"$out/boxes") != "$want" ]]; then
        fail "boxes up to the title screen: expected
$want
got
$(<"$out/boxes")"
    fi
}

# Whether the rows of one line of a text preview (16 rows of 128 pixels, # lit) hold a lit
# pixel in columns FIRST to LAST (0-based).
line_lit() {
    local preview=$1 line=$2 first=$3 last=$4
    awk -v start=$((line == 1 ? 2 : 19)) -v first="$first" -v last="$last" '
        NR >= start && NR < start + 16 && index(substr($0, first + 1, last - first + 1), "#") {
            lit = 1
        }
        END { exit !lit }' "$preview"
}

# The settings folder holds the English sample, whose title lines are
# msg31="    Welcome     " and msg32="Safety test line".
check_title_frame() {
    local preview=$out/led/frame-0001.txt rows
    [[ -f $preview && -f $out/led/frame-0001.png ]] || fail "no picture of frame 1"
    rows=$(grep -c '^[.#]\{128\}$' "$preview" || true)
    ((rows == 32)) || fail "frame 1 is not two lines of 16 rows of 128 pixels ($rows rows)"
    [[ $(head -n 1 "$preview") == "address 1" ]] || fail "frame 1: $(head -n 1 "$preview")"
    # An empty line is all dark: the texts must show, each where it begins.
    line_lit "$preview" 1 0 127 || fail "the upper line of frame 1 is empty"
    line_lit "$preview" 2 0 127 || fail "the lower line of frame 1 is empty"
    if line_lit "$preview" 1 0 7; then
        fail "the upper line is lit where the leading spaces of Welcome are"
    fi
    line_lit "$preview" 2 0 7 || fail "the lower line is dark where Safety begins"
}

# One case: NAME LED_PORT CONTROLLER_PORT (a port number, or - for no registry value), then
# the port boxes expected before the background's.
run_case() {
    case_name=$1
    local led=$2 controller=$3
    shift 3
    out=$base/$case_name
    work=$out/work
    mkdir -p "$work"
    echo "--- $case_name"

    if [[ $led == "$screen_port" ]]; then
        start_led_screen "$screen_port" "$out/led"
    fi
    if [[ $controller == "$held_port" ]]; then
        hold_port "$held_port"
    fi
    clear_device_port LEDscr1 || fail "cannot clear LEDscr1"
    clear_device_port MEGA128_1 || fail "cannot clear MEGA128_1"
    if [[ $led != - ]]; then
        set_device_port LEDscr1 "COM$led" || fail "cannot set LEDscr1"
    fi
    if [[ $controller != - ]]; then
        set_device_port MEGA128_1 "COM$controller" || fail "cannot set MEGA128_1"
    fi

    start_and_collect_boxes
    expect_boxes "$@"
    if [[ $led == "$screen_port" ]]; then
        wait_for_led_frame "$out/led" 20 || fail "no LED frame within 20 s of the title screen"
    else
        # Frame timer events that find no screen: no write may reach a reader that is gone.
        sleep 2
    fi
    kill -0 "$inspline_pid" 2>/dev/null || fail "inspline.exe ended after its title screen"
    [[ $(ui get MainForm visible) == 1 ]] || fail "MainForm is not visible"
    close_inspline

    if [[ $led == "$screen_port" ]]; then
        stop_led_screen "$out/led"
        echo "linesim: frames $led_frames malformed $led_malformed"
        # linesim takes a frame only at its exact length, 13 + 2 * 256 bytes at 128 x 16.
        if ((led_frames < 1 || led_malformed != 0)); then
            fail "expected well-formed frames only, got $led_frames frames" \
                "and $led_malformed malformed bytes"
        fi
        check_title_frame
    fi
    if [[ $controller == "$held_port" ]]; then
        kill "$holder_pid"
        holder_pid=
        rm -f "$WINEPREFIX/dosdevices/com$held_port"
    fi
    clear_device_port LEDscr1 || fail "cannot clear LEDscr1"
    clear_device_port MEGA128_1 || fail "cannot clear MEGA128_1"
    echo "$case_name: passed"
}

if [[ -e $WINEPREFIX/dosdevices/com$missing_port || -L $WINEPREFIX/dosdevices/com$missing_port ]]
then
    fail "com$missing_port of $WINEPREFIX is linked; the test needs a port without a device"
fi

mkdir -p "$settings"
cp "$root/samples/control.ini" "$settings/control.ini"
set_settings_dir "$settings" || fail "cannot set dir4inifile in HKCU\\Dorvex"

run_case screen "$screen_port" -
run_case missing_screen "$missing_port" - "Error opening COM$missing_port,already in use?"
run_case held_controller "$screen_port" "$held_port" "Error opening COM$held_port,already in use?"

echo "led_screen: passed"
