#!/usr/bin/env bash
# The real inspline.exe booking a vehicle it has never seen on the line rig, over a results
# database of the test's own: the booking window stores the model, the owner and the vehicle,
# adds the new model and owner to their item lists and sets up the vehicle's workdata row;
# then the test reaches its start and the board receives "6", "S", "Z" and "X" of the zero
# query. Usage: booking.sh INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" booking "$@"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"

sql() {
    sqlite3 -separator '|' "$database" "$1" || fail "cannot query $database: $1"
}

# A fresh embedded database, named in the rig's control.ini, so that no other test's rows
# are there.
database=$base/results.db
sqlite3 "$database" <"$root/db/schema/sqlite.sql" || fail "cannot create $database"
export RIG_SETTINGS=$base/control.ini
inspection_connection "$root/samples/control.ini" "Driver=SQLite3;Database=$database" \
    >"$RIG_SETTINGS" || fail "cannot write $RIG_SETTINGS"
mkdir -p "$base/rig/work"
printf 'OLD MODEL\r\n' >"$base/rig/work/modellist.txt"

rig_start "$root/tools/linesim/scenarios/car_passes.ini" "$base/rig"
ui click MainForm.Button1 || fail "cannot click the test button"
ui_asks wait --timeout 5000 bookForm visible 1 || fail "no booking window"
rig_wait_for_command I 10 || fail "the test button sent no \"I\""

plate="B-KX 4127"
ui set bookForm.Edit1 "$plate" || fail "cannot type the plate"
ui type bookForm.Edit1 '\n' || fail "cannot press Enter in the plate"
ui_asks wait --timeout 5000 bookForm.Chezhu visible 1 || fail "Enter on the plate shows no owner"
ui type bookForm.Chezhu "Ann O'Neil" || fail "cannot type the owner"
ui type bookForm.VehiModel 'e2e sedan\n' || fail "cannot type the model"
ui_asks wait --timeout 5000 bookForm.btnStart visible 1 ||
    fail "Enter on a new model opens no model data"
expect "the model as typed" "E2E SEDAN" "$(ui get bookForm.VehiModel caption)"
expect "the axle count of a new model" 2 "$(ui get bookForm.Edit2 caption)"
ui click bookForm.firstcheck || fail "cannot choose first inspection"
ui_asks wait --timeout 5000 bookForm.CheckBox1 checked 1 || fail "first inspection ticks no item"
rig_screenshot booking bookForm
ui click bookForm.btnStart || fail "cannot click the start button"
ui_asks wait --timeout 10000 bookForm visible 0 ||
    fail "the booking window stays open: $(ui boxes)"

rig_wait_for_command X 20 || fail "the zero query did not reach \"X\": $(rig_commands)"
# "6", then "S" from the test start and again from the zero query's first step, "Z", "X".
[[ $(rig_commands) =~ 6SS?ZX ]] || fail "no zero query after the booking: $(rig_commands)"

expect "the vehicle row" "$plate|Ann O'Neil|E2E SEDAN||" \
    "$(sql 'select "RegisterNumber","Owner","Model","VIN","RegistDate" from vehicledata')"
expect "the model row" "E2E SEDAN|2|4|2" \
    "$(sql 'select "Model","AxleNumber","LightNumber","ParkLocation" from vehiclemodel')"
expect "the workdata row" "$plate|2" \
    "$(sql 'select "RegisterNumber","RepeatTimes" from workdata where "TestDateTime" is not null')"
expect "the model list" $'OLD MODEL\r\nE2E SEDAN\r' "$(<"$rig_dir/work/modellist.txt")"
expect "the owner list" $'Ann O\'Neil\r' "$(<"$rig_dir/work/ownerlist.txt")"
[[ -z $(ui boxes) ]] || fail "unexpected message box: $(ui boxes)"
rig_stop
echo "booking: passed"
