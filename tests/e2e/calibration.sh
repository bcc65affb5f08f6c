#!/usr/bin/env bash
# The real inspline.exe calibrating its left brake channel on the line rig: the calibration
# window's brake view shows the board's live raw readings and forces in its edits and on the
# LED screen; a zero point with no load and a load point of 3000 N give BScaleL in
# HKCU\Dorvex and a record in the calibration log, and the new factor is in effect at once.
# The polarity box, unticked and saved, is shown unticked when the window opens again.
# Usage: calibration.sh INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" calibration "$@"

# Waits for a control's text; says what it was instead when it does not come.
expect_text() {
    local control=$1 want=$2 seconds=${3:-10}
    ui_asks wait --timeout $((seconds * 1000)) "$control" caption "$want" ||
        fail "$control: expected '$want', got '$(ui get "$control" caption)'"
}

saved_polarity() {
    wine reg query 'HKCU\Dorvex' /v Polarity | tr -d '\r' | awk '$1 == "Polarity" { print $3 }'
}

frames_now() {
    find "$rig_dir/led" -name 'frame-*.txt' | wc -l
}

rig_start "$root/tools/linesim/scenarios/calibration_weights.ini" "$base/rig"
ui click MainForm.Button2 || fail "cannot click the calibrate button"
ui_asks wait --timeout 5000 calform visible 1 || fail "no calibration window"
rig_screenshot calibration calform

before=$(frames_now)
ui click calform.Button1 || fail "cannot start the brake view"
rig_wait_for_command Z 10 || fail "the board did not receive \"Z\""
# No load yet: the zeros of the rig; no zero query has run, so they read as forces, to the
# next 10 N, until the zero point is taken.
expect_text calform.Edit1 120
expect_text calform.Edit2 118
expect_text calform.Edit11 120
ui click calform.Button4 || fail "cannot take the zero point"
expect_text calform.Edit11 0
expect_text calform.Edit12 120

# The rig puts 3000 N on each roller, 30 s after the view started: 3315 raw steps above the
# zero, 3315 N at the factor of 10000.
expect_text calform.Edit1 3435 45
expect_text calform.Edit11 3320
expect_text calform.Edit12 3430
(($(frames_now) > before)) || fail "the brake view sent no LED frame"
rig_screenshot brake_view calform

ui set calform.Edit3 3000 || fail "cannot type the reference force"
ui click calform.Button4 || fail "cannot take the load point"
# 3315 x 10000 / 3000, in effect at once: the same load now reads 3000 N.
expect_text calform.Edit11 3000
expect_text calform.Edit12 3430
factor=$(wine reg query 'HKCU\Dorvex' /v BScaleL | tr -d '\r' | awk '$1 == "BScaleL" { print $3 }')
expect "BScaleL in HKCU\\Dorvex" 11050 "$factor"
grep -Eq '^[0-9-]{10} [0-9:]{8} BScaleL zero 120 load 3435 reference 3000 old 10000 new 11050' \
    "$rig_dir/settings/calibration.log" || fail "no calibration record: $(cat "$rig_dir/settings/calibration.log" 2>&1)"
[[ -z $(ui boxes) ]] || fail "unexpected message box: $(ui boxes)"

ui click calform.Button9 || fail "cannot finish"
ui_asks wait --timeout 5000 calform visible 0 || fail "the calibration window stays open"
rig_wait_for_command I 10 || fail "the finish button sent no \"I\""
expect "Polarity written by the finish button" 1 "$(saved_polarity)"

# Unticked and saved, the polarity box stays so when the window opens again.
ui click MainForm.Button2 || fail "cannot click the calibrate button again"
ui_asks wait --timeout 5000 calform visible 1 || fail "no calibration window the second time"
ui click calform.CheckBox1 || fail "cannot untick the polarity box"
ui_asks wait --timeout 5000 calform.CheckBox1 checked 0 || fail "the polarity box stays ticked"
expect "Polarity written by the click" 0 "$(saved_polarity)"
ui click calform.Button9 || fail "cannot finish the second time"
ui_asks wait --timeout 5000 calform visible 0 || fail "the calibration window stays open"
ui click MainForm.Button2 || fail "cannot click the calibrate button a third time"
ui_asks wait --timeout 5000 calform visible 1 || fail "no calibration window the third time"
expect "the polarity box when the window opens again" 0 "$(ui get calform.CheckBox1 checked)"
expect "Polarity after the window opened again" 0 "$(saved_polarity)"
rig_stop
echo "calibration: passed"
