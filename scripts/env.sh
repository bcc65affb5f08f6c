# Environment shared by the project's scripts: source it, do not run it.
# shellcheck shell=bash

INSPLINE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export INSPLINE_ROOT

# A Wine test that ctest gave a slot of its "wine" resource runs in that slot's prefix and on
# its display, when scripts/wine-slots.sh made the slots.
if [[ ${CTEST_RESOURCE_GROUP_0_WINE:-} =~ ^id:([0-9]+), ]]; then
    slot=${BASH_REMATCH[1]}
    slot_prefix=INSPLINE_SLOT_PREFIX_$slot
    if [[ -n ${!slot_prefix:-} ]]; then
        export INSPLINE_WINEPREFIX=${!slot_prefix}
        slot_display=INSPLINE_SLOT_DISPLAY_$slot
        slot_authority=INSPLINE_SLOT_XAUTHORITY_$slot
        export DISPLAY=${!slot_display} XAUTHORITY=${!slot_authority}
    fi
    unset slot slot_prefix slot_display slot_authority
fi

# A prefix of the project's own, so nothing depends on the user's ~/.wine.
export WINEPREFIX=${INSPLINE_WINEPREFIX:-$INSPLINE_ROOT/build/wineprefix}
export WINEDEBUG=-all
# Without .NET and a browser engine Wine never offers to download Mono or Gecko.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Ends every program of the prefix. Fails when no server runs for it, which is what we want.
stop_wineserver() {
    wineserver -k || true
}

# The scenario file INSPLINE_SCENARIO names, as an absolute path: the name of a shipped
# scenario (a name without a slash in tools/linesim/scenarios), else a path to any scenario
# file, from the current directory or absolute; car_passes.ini when it is unset. Says so and
# fails when there is no such file.
scenario_file() {
    shipped_or_path INSPLINE_SCENARIO "${INSPLINE_SCENARIO:-car_passes.ini}" "scenario file"
}

# The day file INSPLINE_DAY names, as an absolute path, by the same rules as scenario_file:
# a day shipped in tools/linesim/scenarios by its name, else a path.
day_file() {
    shipped_or_path INSPLINE_DAY "${INSPLINE_DAY:?}" "day file"
}

# shipped_or_path VARIABLE NAME WHAT: NAME as a file of tools/linesim/scenarios when it is a
# bare name found there, else as a path; says what VARIABLE named and fails when neither is.
shipped_or_path() {
    local variable=$1 name=$2 what=$3
    local shipped=$INSPLINE_ROOT/tools/linesim/scenarios/$name
    if [[ $name != */* && -f $shipped ]]; then
        echo "$shipped"
    elif [[ -f $name ]]; then
        realpath "$name"
    else
        echo "$variable=$name: no such $what, neither a name in tools/linesim/scenarios" \
            "nor a path from $PWD" >&2
        return 1
    fi
}
