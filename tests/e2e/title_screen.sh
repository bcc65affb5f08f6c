#!/usr/bin/env bash
# The real inspline.exe under Wine with no settings and no pictures: the six windows in their
# order, the default captions, the error box of the missing background, which comes once and
# which the program survives, and the exit button ending it with exit code 0.
# Usage: title_screen.sh INSPLINE_EXE UIDRIVER_EXE, inside a Wine session.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

INSPLINE_EXE=${1:?usage: title_screen.sh INSPLINE_EXE UIDRIVER_EXE}
UIDRIVER_EXE=${2:?usage: title_screen.sh INSPLINE_EXE UIDRIVER_EXE}
out=$(mktemp -d)
work=$out/work
trap 'kill "${inspline_pid:-}" 2>/dev/null || true; rm -rf "$out"' EXIT

fail() {
    echo "title_screen: $*" >&2
    [[ -f $out/inspline.log ]] && sed 's/^/inspline.log: /' "$out/inspline.log" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/inspline-ui.sh"

start_inspline

ui_asks wait --timeout 30000 box inspline || fail "no error box for the missing background"
box=$(ui boxes)
[[ $box == *'background2.bmp'* ]] || fail "the error box does not name background2.bmp: $box"
wait_for_title_screen
kill -0 "$inspline_pid" 2>/dev/null || fail "inspline.exe ended after its error box"

forms=$(ui list | cut -f1-3 | tr '\t' ' ')
expect "forms in creation order" "1 TMainForm MainForm
2 Tcalform calform
3 TbookForm bookForm
4 Tbform bform
5 TSideSlip SideSlip
6 Tsustest sustest" "$forms"

expect "MainForm visible" 1 "$(ui get MainForm visible)"
for form in calform bookForm bform SideSlip sustest; do
    expect "$form visible" 0 "$(ui get "$form" visible)"
done

expect Button1 start "$(ui get MainForm.Button1 caption)"
expect Button2 calib "$(ui get MainForm.Button2 caption)"
expect Button3 exit "$(ui get MainForm.Button3 caption)"
expect Label1 "Vehicle Test Line" "$(ui get MainForm.Label1 caption)"

# Repainted, the main window stays plain without its picture: no box again, and the title
# screen takes the exit button's click.
for _ in 1 2; do
    ui repaint MainForm || fail "cannot repaint MainForm"
    if ui_asks wait --timeout 3000 box inspline; then
        fail "the error box came back with a repaint: $(ui boxes)"
    fi
done

close_inspline
echo "title_screen: passed"
