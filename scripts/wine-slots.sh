#!/usr/bin/env bash
# Runs a command beside two Wine sessions, so that the Wine tests can run two at a time: slot 1
# in the project's prefix, slot 2 in a copy of it made afresh, each on a private Xvfb of its own
# (a test types into and pictures its windows, which another prefix's windows on the same
# screen would cover). The command sees INSPLINE_SLOT_PREFIX_N and INSPLINE_SLOT_DISPLAY_N; a
# test that ctest gives slot N of its "wine" resource runs there (scripts/env.sh).
# INSPLINE_SLOT_XAUTHORITY_N too, since each private Xvfb has its own authority file.
# Usage: wine-slots.sh LOG COMMAND [ARGS...]; each prefix's own output goes to LOG.N.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
here=$(dirname "${BASH_SOURCE[0]}")

# A session of its own, on a display of its own: the outer session's display and its guard
# against a second Xvfb are not this one's.
private_session() {
    env -u DISPLAY -u INSPLINE_XVFB bash "$here/wine-session.sh" "$@"
}

# Tells the command where slot N's session is: the prefix, display and authority of this one.
export_slot() {
    export "INSPLINE_SLOT_PREFIX_$1=$WINEPREFIX" "INSPLINE_SLOT_DISPLAY_$1=$DISPLAY" \
        "INSPLINE_SLOT_XAUTHORITY_$1=${XAUTHORITY:-}"
}

case ${1:-} in
--slot1)
    shift
    export_slot 1
    second=$1
    shift
    INSPLINE_WINEPREFIX=$second private_session "$@"
    exit
    ;;
--slot2)
    shift
    export_slot 2
    exec "$@"
    ;;
esac

if (($# < 2)); then
    echo "usage: wine-slots.sh LOG COMMAND [ARGS...]" >&2
    exit 2
fi
log=$1
shift
second=$WINEPREFIX-2
# Copied while no session of either prefix runs, so that the copy holds a whole registry.
# shellcheck disable=SC2016 # the inner shell expands them
if ! flock -w 1800 "$WINEPREFIX.session.lock" flock -w 1800 "$second.session.lock" \
    bash -c 'rm -rf "$2" && cp -a "$1" "$2"' copy "$WINEPREFIX" "$second"; then
    echo "wine-slots: cannot copy $WINEPREFIX to $second" >&2
    exit 1
fi
private_session "$log.1" bash "$0" --slot1 "$second" "$log.2" bash "$0" --slot2 "$@"
