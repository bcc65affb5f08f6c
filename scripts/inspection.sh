#!/usr/bin/env bash
# The inspection as run.sh plays it, on the current display: starts inspline.exe in a work
# folder of its own (no control.ini, no background2.bmp, so it shows its defaults), checks the
# title screen, saves a picture of it and closes the program with its exit button.
# Usage: inspection.sh OUTDIR, with INSPLINE_EXE and UIDRIVER_EXE set (run.sh does this).
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

out=${1:?usage: inspection.sh OUTDIR}
work=$out/work
: "${INSPLINE_EXE:?}" "${UIDRIVER_EXE:?}"

fail() {
    echo "inspection: $*" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/inspline-ui.sh"

start_inspline
wait_for_title_screen
ui screenshot "$(windows_path "$out/title.png")"
echo "inspection: title screen saved in $out/title.png"
print_title_captions
close_inspline
