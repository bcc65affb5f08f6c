#!/usr/bin/env bash
# The real uninstall.exe under Wine, alone in a folder: "warning" shows its message with the
# utility's own path (translated when a language file or module lies beside it; the module's
# code never runs, nor that of a riched32.dll planted there), "wait" pauses two seconds before it exits, "clean" exits at once; without
# switches the uninstall asks first and "No" changes nothing; "s" alone uninstalls without
# asking, and says when the list is missing.
# Usage: uninstall_switches.sh UNINSTALL_EXE UIDRIVER_EXE KVRLNG_DLL, inside a Wine session;
# KVRLNG_DLL is the tests' language module, whose DllMain leaves "dllmain.ran" beside it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: uninstall_switches.sh UNINSTALL_EXE UIDRIVER_EXE KVRLNG_DLL"
UNINSTALL_EXE=${1:?$usage}
UIDRIVER_EXE=${2:?$usage}
KVRLNG_DLL=${3:?$usage}
out=$(mktemp -d)
trap 'kill "${utility_pid:-}" 2>/dev/null || true; rm -rf "$out"' EXIT
cp "$UNINSTALL_EXE" "$out/uninstall.exe"
utility_path="Z:${out//\//\\}\\uninstall.exe"

fail() {
    echo "uninstall_switches: $*" >&2
    exit 1
}

expect() {
    local what=$1 want=$2 got=$3
    [[ $got == "$want" ]] || fail "$what: expected '$want', got '$got'"
}

ui() {
    wine "$UIDRIVER_EXE" --process uninstall.exe "$@"
}

start_utility() {
    (cd "$out" && exec wine "$out/uninstall.exe" "$@") >"$out/utility.log" 2>&1 &
    utility_pid=$!
}

# Waits for the utility's exit and checks its code.
expect_exit() {
    local want=$1 status=0
    wait "$utility_pid" || status=$?
    utility_pid=
    expect "exit code" "$want" "$status"
}

# Shows the box captioned CAPTION with TEXT, presses BUTTON (OK), and the utility exits with
# CODE.
expect_box() {
    local caption=$1 text=$2 code=$3 button=${4:-OK}
    ui wait --timeout 30000 box "$caption" || fail "no box '$caption': $(ui boxes || true)"
    expect "box" "$caption"$'\t'"$text" "$(ui boxes)"
    ui press "$caption" "$button" >/dev/null
    expect_exit "$code"
}

# Milliseconds that the utility takes with the given switches.
run_time() {
    local start=${EPOCHREALTIME/./} status=0
    (cd "$out" && wine "$out/uninstall.exe" "$@") >>"$out/utility.log" 2>&1 || status=$?
    ((status == 0)) || fail "uninstall.exe $* ended with exit code $status"
    echo $(((${EPOCHREALTIME/./} - start) / 1000))
}

start_utility /warning
expect_box "Uninstall Kivora" "Uninstall completed\\nYou should delete $utility_path manually" 0

# The entry of "Uninstall completed" (key 29b544f7).
printf '***messages***\r\n29b544f7="Deinstallation beendet"\r\n' >"$out/uninstall.lng"
start_utility -WARNING
expect_box "Uninstall Kivora" "Deinstallation beendet\\nYou should delete $utility_path manually" 0
rm "$out/uninstall.lng"

cp "$KVRLNG_DLL" "$out/kvrlng.dll"
start_utility /warning
expect_box "Kivora deinstallieren" \
    "Deinstallation beendet\\nSie sollten $utility_path von Hand loeschen" 0
[[ ! -e $out/dllmain.ran ]] || fail "the code of the language module ran"
rm "$out/kvrlng.dll"

# A library planted beside the utility never runs. Wine would take its own riched32.dll over
# one beside the program; told to prefer the planted one, it searches as Windows does.
cp "$KVRLNG_DLL" "$out/riched32.dll"
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;riched32=n,b" run_time /clean >/dev/null
[[ ! -e $out/dllmain.ran ]] || fail "the riched32.dll beside the utility was loaded"
rm "$out/riched32.dll"

waiting=$(run_time /wait)
cleaning=$(run_time /clean)
echo "uninstall.exe /wait took $waiting ms, /clean $cleaning ms"
((waiting >= 2000)) || fail "/wait ended after $waiting ms, before its pause"
((cleaning < waiting - 500)) || fail "/clean took $cleaning ms, as if it paused"

start_utility
expect_box "Uninstall Kivora" "Continue with uninstall Kivora" 0 No
[[ -f $out/uninstall.exe ]] || fail "answering No removed the utility"
start_utility /s
expect_box "Uninstall Kivora" "Cannot open list file Uninstall.lst" 0
[[ -f $out/uninstall.exe ]] || fail "an uninstall without its list removed the utility"

echo "uninstall_switches: passed"
