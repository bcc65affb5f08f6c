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

