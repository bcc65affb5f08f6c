#!/usr/bin/env bash
# The line rig around the real inspline.exe, started and stopped ten times in a row: each
# time the board's and the screen's ports come up, the program shows its title screen and
# sends its title frame, the test button reaches the board as "I", and the exit button ends
# the program with exit code 0; nothing is left running or registered afterwards.
# Usage: line_rig.sh INSPLINE_EXE UIDRIVER_EXE LINESIM [RUNS], inside a Wine session.
set -euo pipefail

rig_test_usage="[RUNS]"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" line_rig "$@"
runs=${rig_test_args[0]:-10}
scenario=$root/tools/linesim/scenarios/car_passes.ini

# The board's and the screen's links go with linesim, the registry key with the rig.
expect_nothing_left() {
    local port
    for port in "$rig_board_port" "$rig_led_port"; do
        [[ ! -e $WINEPREFIX/dosdevices/com$port && ! -L $WINEPREFIX/dosdevices/com$port ]] ||
            fail "com$port is still linked"
    done
    if wine reg query 'HKCU\Dorvex' >/dev/null 2>&1; then
        fail "HKCU\\Dorvex is still there"
    fi
    ui_asks wait --timeout 1000 gone || fail "an inspline.exe still runs"
}

for ((run = 1; run <= runs; ++run)); do
    started=$SECONDS
    rig_start "$scenario" "$base/run-$run"
    wait_for_led_frame "$rig_dir" 20 || fail "no LED frame within 20 s of the title screen"
    [[ $(ui get MainForm.Button1 visible) == 1 ]] || fail "the test button is not shown"
    ui click MainForm.Button1 || fail "cannot click the test button"
    rig_wait_for_command I 10 || fail "the board did not receive \"I\" from the test button"
    if ((run == 1)); then
        ui_asks wait --timeout 5000 bookForm visible 1 || fail "no booking window"
        rig_screenshot booking bookForm
    fi
    rig_stop
    [[ $rig_summary == *" ignored 0" ]] || fail "the board was sent commands it does not know: $rig_summary"
    [[ -s $rig_dir/led/frame-0001.png ]] || fail "no picture of the title frame"
    expect_nothing_left
    echo "run $run: passed in $((SECONDS - started)) s"
done
echo "line_rig: $runs runs passed"
