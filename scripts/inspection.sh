#!/usr/bin/env bash
# The inspection as run.sh plays it, on the current display: starts inspline.exe in a work
# folder of its own holding a sample control.ini (no background2.bmp), with linesim playing
# the LED screen on COM4, checks the title screen, saves a picture of it and closes the
# program with its exit button. The screen's frames go to OUTDIR/led.
# Usage: inspection.sh OUTDIR, with INSPLINE_EXE, UIDRIVER_EXE and LINESIM set (run.sh does
# this); INSPLINE_SAMPLE picks the sample: zh (Chinese, the default) or en (English).
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

out=${1:?usage: inspection.sh OUTDIR}
work=$out/work
led_port=4
: "${INSPLINE_EXE:?}" "${UIDRIVER_EXE:?}" "${LINESIM:?}"

fail() {
    echo "inspection: $*" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/inspline-ui.sh"

case ${INSPLINE_SAMPLE:-zh} in
zh) sample="control-zh.ini" ;;
en) sample="control.ini" ;;
*) fail "INSPLINE_SAMPLE is zh or en, not '$INSPLINE_SAMPLE'" ;;
esac
mkdir -p "$work"
cp "$INSPLINE_ROOT/samples/$sample" "$work/control.ini"
echo "inspection: settings from samples/$sample"
# A settings folder left in the registry would hide the sample.
clear_settings_dir || fail "cannot remove dir4inifile from HKCU\\Dorvex"

# The screen's port stays in the prefix only for this run.
finish() {
    local status=$? pid
    for pid in "${inspline_pid:-}" "${linesim_pid:-}"; do
        if [[ -n $pid ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    if ! clear_device_port LEDscr1; then
        echo "inspection: LEDscr1 is still in HKCU\\Dorvex of $WINEPREFIX" >&2
        status=1
    fi
    exit "$status"
}
trap finish EXIT
start_led_screen "$led_port" "$out/led"
set_device_port LEDscr1 "COM$led_port" || fail "cannot set LEDscr1 in HKCU\\Dorvex"

start_inspline
# A picture taken as the error box came back is taken again.
for ((shots = 1; ; ++shots)); do
    wait_for_title_screen
    ui screenshot "$(windows_path "$out/title.png")"
    [[ -n $(ui boxes) ]] || break
    ((shots < 3)) || fail "the inspline error box keeps covering the title screen"
done
echo "inspection: title screen saved in $out/title.png"
wait_for_led_frame "$out/led" 20 || fail "no LED frame within 20 s of the title screen"
print_title_captions
close_inspline
stop_led_screen "$out/led"
echo "inspection: LED frames $led_frames, malformed bytes $led_malformed;" \
    "pictures and texts in $out/led"
