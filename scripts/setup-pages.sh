#!/usr/bin/env bash
# The pictures of the line PC's setup for the README: each page of a setup run through its
# Next buttons in a copy of the project's Wine prefix, on a screen of the setup's size, and the
# removal's page. Usage: setup-pages.sh SETUP UIDRIVER_EXE OUTDIR (docs/ for the README).
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

setup=$(realpath "${1:?usage: setup-pages.sh SETUP UIDRIVER_EXE OUTDIR}")
uidriver=$(realpath "${2:?usage: setup-pages.sh SETUP UIDRIVER_EXE OUTDIR}")
out=$(realpath "${3:?usage: setup-pages.sh SETUP UIDRIVER_EXE OUTDIR}")

if [[ -z ${SETUP_PAGES_SCREEN:-} ]]; then
    exec env SETUP_PAGES_SCREEN=1 xvfb-run -a -s "-screen 0 640x480x24" bash "$0" "$@"
fi

prefix=$(mktemp -d /tmp/setup_pages_prefix.XXXXXX)
trap 'WINEPREFIX=$prefix wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
cp -a "$WINEPREFIX/." "$prefix/"
rm -f "$prefix/wineserver" "$prefix"/*.lock
export WINEPREFIX=$prefix
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

fail() {
    echo "setup-pages: $*" >&2
    exit 1
}

# Takes the picture of the window of PROCESS once it shows, then presses its Next button.
page() {
    local process=$1 name=$2 caption deadline=$((SECONDS + 60))
    until caption=$(wine "$uidriver" --process "$process" boxes 2>/dev/null | cut -f1) &&
        [[ -n $caption ]]; do
        ((SECONDS < deadline)) || fail "no window of $process for $name"
        sleep 1
    done
    sleep 1
    wine "$uidriver" screenshot "$(winepath -w "$out/$name.png")" || fail "no picture $name"
    echo "setup-pages: $out/$name.png"
    # Button 1 is the page's Next (Install, Finish, Uninstall).
    wine "$uidriver" --process "$process" press "$caption" 1 || fail "cannot leave $name"
    sleep 2
}

wine "$setup" &
process=$(basename "$setup")
page "$process" setup-folder
page "$process" setup-sample
page "$process" setup-database
page "$process" setup-finish
wait
wine 'C:\Program Files (x86)\inspline\uninstall-inspline.exe' &
page Un.exe setup-removal
