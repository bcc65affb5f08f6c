#!/usr/bin/env bash
# Runs a command in a session of the project's Wine prefix, on a display: the current one
# when it answers, else a private Xvfb that lives as long as the command. The session's
# programs are ended before the display goes, since they do not survive losing it.
# Usage: wine-session.sh LOG COMMAND [ARGS...]; the prefix's own output goes to LOG.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

if (($# < 2)); then
    echo "usage: wine-session.sh LOG COMMAND [ARGS...]" >&2
    exit 2
fi
log=$1
shift

display_usable() {
    [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1
}

if ! display_usable; then
    if [[ -n ${INSPLINE_XVFB:-} ]]; then
        echo "wine-session: the private Xvfb does not answer" >&2
        exit 1
    fi
    exec env INSPLINE_XVFB=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$log" "$@"
fi

# One session of a prefix at a time: a session ends by ending the prefix's server, which
# would take another session's programs with it.
exec 9>>"$WINEPREFIX.session.lock"
if ! flock -w 1800 9; then
    echo "wine-session: another session of $WINEPREFIX held on for 30 minutes" >&2
    exit 1
fi

# The first program of a session starts the prefix's server and services, and they keep its
# output open for as long as they live: a pipe reading that program would never end. So the
# session starts them itself, writing to the log.
server_status=0
wineserver -p </dev/null >>"$log" 2>&1 || server_status=$?
# 2: a server already runs for the prefix, and serves as well.
if ((server_status != 0 && server_status != 2)); then
    echo "wine-session: cannot start the wineserver of $WINEPREFIX (see $log)" >&2
    exit 1
fi
if ! wine wineboot </dev/null >>"$log" 2>&1; then
    echo "wine-session: cannot start the services of $WINEPREFIX (see $log)" >&2
    stop_wineserver
    exit 1
fi

status=0
"$@" || status=$?
stop_wineserver
exit "$status"
