# shellcheck shell=bash
# The frame of an end-to-end test on the line rig. Sourced as
#   source rig_test.sh NAME INSPLINE_EXE UIDRIVER_EXE LINESIM [MORE...]
# it takes the programs, leaves the further arguments in rig_test_args, gives the test a
# folder of its own ($base), a fail that shows the program's log, linesim's errors and the end
# of the board's transcript (a test that repeats itself sets run to say which run failed),
# the rig of scripts/line-rig.sh, and a clean-up at exit that ends the rig and keeps $base
# when the test failed.

test_name=$1
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: $test_name.sh INSPLINE_EXE UIDRIVER_EXE LINESIM ${rig_test_usage:-}"
INSPLINE_EXE=${2:?$usage}
UIDRIVER_EXE=${3:?$usage}
LINESIM=${4:?$usage}
# shellcheck disable=SC2034 # read by the test that sources this
rig_test_args=("${@:5}")
base=$(mktemp -d)

fail() {
    echo "$test_name: ${run:+run $run: }$*" >&2
    [[ -f ${rig_dir:-}/inspline.log ]] && sed 's/^/inspline.log: /' "$rig_dir/inspline.log" >&2
    [[ -f ${rig_dir:-}/linesim.err ]] && sed 's/^/linesim: /' "$rig_dir/linesim.err" >&2
    [[ -f ${rig_dir:-}/transcript.txt ]] &&
        tail -n 40 "$rig_dir/transcript.txt" | sed 's/^/transcript: /' >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-rig.sh"

rig_test_cleanup() {
    local status=$?
    rig_cleanup || status=1
    if ((status == 0)); then
        rm -rf "$base"
    else
        echo "$test_name: what the test collected is kept in $base" >&2
    fi
    exit "$status"
}
trap rig_test_cleanup EXIT
