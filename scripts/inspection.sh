#!/usr/bin/env bash
# The inspection as run.sh plays it, on the current display: a whole first inspection of a
# linesim scenario's vehicle (INSPLINE_SCENARIO: the name of a file of tools/linesim/scenarios,
# default car_passes.ini, or a path to any scenario file) on the line rig. inspline.exe starts
# on a sample control.ini whose results go into OUTDIR/results.db; the vehicle is booked
# through the booking window and linesim plays the line controller board and the LED screen.
# At the end it prints the vehicle's stored results and closes the program. OUTDIR gets the
# title screen, a screenshot of each station, the LED frames (led/), the brake force curves
# (curves/), the report the program wrote at the end of the test with its printout
# (report.html, report.pdf, report.png: page 1), the board's transcript and the logs.
# Usage: inspection.sh OUTDIR, with INSPLINE_EXE, UIDRIVER_EXE and LINESIM set (run.sh does
# this); INSPLINE_SAMPLE picks the sample: zh (Chinese, the default) or en (English);
# INSPLINE_SHOTS the screenshots: all (the default), end (the end of the test and the main
# window after it) or none.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

outdir=${1:?usage: inspection.sh OUTDIR}
: "${INSPLINE_EXE:?}" "${UIDRIVER_EXE:?}" "${LINESIM:?}"
scenario=$(scenario_file) || exit 1

fail() {
    echo "inspection: $*" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-rig.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-inspection.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-shots.sh"

case ${INSPLINE_SAMPLE:-zh} in
zh) sample=control-zh.ini encoding=gb2312 ;;
en) sample=control.ini encoding=latin1 ;;
*) fail "INSPLINE_SAMPLE is zh or en, not '$INSPLINE_SAMPLE'" ;;
esac
shots=$(shots_wanted all)
trap rig_cleanup EXIT

mkdir -p "$outdir/screens"
export RIG_SETTINGS=$outdir/control.ini
inspection_settings "$INSPLINE_ROOT/samples/$sample" "$outdir/results.db" "$RIG_SETTINGS"
echo "inspection: settings from samples/$sample, scenario ${scenario#"$INSPLINE_ROOT"/}"
end_text=$(prompt_text 8 "$RIG_SETTINGS" "$encoding")

# Takes each picture that is due, once, until the end text shows.
screens_until_end() {
    local deadline=$((SECONDS + $1))
    until [[ $(ui get bform.Label1 caption) == "$end_text" ]]; do
        ((SECONDS < deadline)) || fail "the test did not end within $1 s: $(rig_commands)"
        [[ $shots != all ]] || shots_due "$outdir/screens"
        sleep 1
    done
}

rig_start "$scenario" "$outdir"
[[ $shots == none ]] || rig_screenshot title
book_scenario "$scenario"
echo "inspection: booked $booked_plate"
screens_until_end 600
[[ $shots == none ]] || rig_screenshot screens/end-of-test
sleep 2
[[ $shots == none ]] || rig_screenshot screens/main-window
echo "inspection: the board received $(rig_commands)"
report=$(wait_for_report 30)
cp "$report" "$outdir/report.html"
bash "$INSPLINE_ROOT/scripts/report-print.sh" "$outdir/report.html" "$outdir/report.pdf" \
    "$outdir/report.png" || fail "the report was not printed"
echo "inspection: report.html (${report#"$outdir"/}), report.pdf, report.png"
inspection_results report "$outdir/results.db" "$booked_plate" "$outdir/curves" ||
    fail "no stored results of $booked_plate"
rig_stop
echo "inspection: LED frames and pictures in $outdir/led:" \
    "$(tail -n 2 "$outdir/linesim.out" | head -n 1)"
