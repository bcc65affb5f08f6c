# Environment shared by the project's scripts: source it, do not run it.
# shellcheck shell=bash

INSPLINE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export INSPLINE_ROOT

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
    local name=${INSPLINE_SCENARIO:-car_passes.ini}
    local shipped=$INSPLINE_ROOT/tools/linesim/scenarios/$name
    if [[ $name != */* && -f $shipped ]]; then
        echo "$shipped"
    elif [[ -f $name ]]; then
        realpath "$name"
    else
        echo "INSPLINE_SCENARIO=$name: no such scenario file, neither a name in" \
            "tools/linesim/scenarios nor a path from $PWD" >&2
        return 1
    fi
}

# The day file INSPLINE_DAY names, as an absolute path, by the same rules as scenario_file:
# a day shipped in tools/linesim/scenarios by its name, else a path.
day_file() {
    local name=${INSPLINE_DAY:?}
    local shipped=$INSPLINE_ROOT/tools/linesim/scenarios/$name
    if [[ $name != */* && -f $shipped ]]; then
        echo "$shipped"
    elif [[ -f $name ]]; then
        realpath "$name"
    else
        echo "INSPLINE_DAY=$name: no such day file, neither a name in tools/linesim/scenarios" \
            "nor a path from $PWD" >&2
        return 1
    fi
}
