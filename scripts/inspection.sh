#!/usr/bin/env bash
# The inspection as run.sh plays it, on the current display: starts inspline.exe in a work
# folder of its own holding a sample control.ini (no background2.bmp), checks the title
# screen, saves a picture of it and closes the program with its exit button.
# Usage: inspection.sh OUTDIR, with INSPLINE_EXE and UIDRIVER_EXE set (run.sh does this);
# INSPLINE_SAMPLE picks the sample: zh (Chinese, the default) or en (English).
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

start_inspline
# A picture taken as the error box came back is taken again.
for ((shots = 1; ; ++shots)); do
    wait_for_title_screen
    ui screenshot "$(windows_path "$out/title.png")"
    [[ -n $(ui boxes) ]] || break
    ((shots < 3)) || fail "the inspline error box keeps covering the title screen"
done
echo "inspection: title screen saved in $out/title.png"
print_title_captions
close_inspline
