#!/usr/bin/env bash
# The main job: sets the machine up, builds the Windows programs it needs and linesim, and
# runs a whole simulated inspection on a display (Xvfb when there is none). Everything it
# shows and writes, the LED screen's frames, the station screenshots and the brake force
# curves included, goes into out/run-YYYYmmdd-HHMMSS/, named at the end. The program reads
# the Chinese sample settings, or the English ones with INSPLINE_SAMPLE=en; the vehicle is
# that of tools/linesim/scenarios/car_passes.ini, or of the scenario INSPLINE_SCENARIO names:
# a shipped one by its name, or any scenario file by its path. With INSPLINE_DAY (a day file,
# shipped or by its path) it runs a day of vehicles in one start of the program instead
# (scripts/inspection-day.sh); INSPLINE_SHOTS chooses the screenshots (all, end or none).
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

# A path is taken from the caller's directory, before the set-up and the builds.
if [[ -n ${INSPLINE_DAY:-} ]]; then
    INSPLINE_DAY=$(day_file) || exit 1
    export INSPLINE_DAY
    job=scripts/inspection-day.sh
else
    INSPLINE_SCENARIO=$(scenario_file) || exit 1
    export INSPLINE_SCENARIO
    job=scripts/inspection.sh
fi

cd "$INSPLINE_ROOT"

# Where CMake put a program: the usual place, else wherever it lies in the build tree.
built_program() {
    local usual=$1 found
    if [[ -f $usual ]]; then
        echo "$usual"
        return
    fi
    found=$(find build/win32 -name "$(basename "$usual")" -type f -print -quit)
    [[ -n $found ]] || fail "$(basename "$usual") was not built"
    echo "$INSPLINE_ROOT/$found"
}

setup_main || fail "set-up failed"

cmake --preset win32
cmake --build --preset win32 --target inspline uidriver
# The LED screen's stand-in is a Linux program.
cmake --preset native
cmake --build --preset native --target linesim

INSPLINE_EXE=$(built_program "$INSPLINE_ROOT/build/win32/app/inspline.exe")
UIDRIVER_EXE=$(built_program "$INSPLINE_ROOT/build/win32/tools/uidriver/uidriver.exe")
LINESIM=$INSPLINE_ROOT/build/native/tools/linesim/linesim
export INSPLINE_EXE UIDRIVER_EXE LINESIM

out=$INSPLINE_ROOT/out/run-$(date +%Y%m%d-%H%M%S)
mkdir -p "$out"

trap stop_wineserver EXIT
status=0
bash scripts/wine-session.sh "$out/wine.log" bash "$job" "$out" || status=$?

echo "run.sh: output in $out"
exit "$status"
