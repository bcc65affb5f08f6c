#!/usr/bin/env bash
# The real inspline.exe takes control.ini from the folder named by the registry value
# dir4inifile, not from its current directory, and shows the Chinese sample's captions, the
# big title in the GB2312 character set that the file asks for.
# Usage: settings_file.sh INSPLINE_EXE UIDRIVER_EXE, inside a Wine session.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

INSPLINE_EXE=${1:?usage: settings_file.sh INSPLINE_EXE UIDRIVER_EXE}
UIDRIVER_EXE=${2:?usage: settings_file.sh INSPLINE_EXE UIDRIVER_EXE}
out=$(mktemp -d)
work=$out/work
settings=$out/settings

fail() {
    echo "settings_file: $*" >&2
    [[ -f $out/inspline.log ]] && sed 's/^/inspline.log: /' "$out/inspline.log" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/inspline-ui.sh"

# Every test shares the prefix: the registry value goes whatever the outcome.
cleanup() {
    local status=$?
    kill "${inspline_pid:-}" 2>/dev/null || true
    if ! clear_settings_dir; then
        echo "settings_file: dir4inifile is still in HKCU\\Dorvex of $WINEPREFIX" >&2
        status=1
    fi
    rm -rf "$out"
    exit "$status"
}
trap cleanup EXIT

# The current directory's file, whose words must not show.
mkdir -p "$work" "$settings"
printf '%s\r\n' '[mainform]' 'k_start=wrong start' 'k_calibration=wrong calib' \
    'k_exit=wrong exit' 'big_caption=wrong folder' '[prompt]' 'charset=THAI_CHARSET' \
    >"$work/control.ini"
cp "$root/samples/control-zh.ini" "$settings/control.ini"
set_settings_dir "$settings" || fail "cannot set dir4inifile in HKCU\\Dorvex"

start_inspline
ui_asks wait --timeout 30000 box inspline || fail "no error box for the missing background"
wait_for_title_screen

# The texts of samples/control-zh.ini, as the display shows them.
expect Button1 检测 "$(ui get MainForm.Button1 caption)"
expect Button2 标定 "$(ui get MainForm.Button2 caption)"
expect Button3 退出 "$(ui get MainForm.Button3 caption)"
expect Label1 机动车安全检测线 "$(ui get MainForm.Label1 caption)"

close_inspline
echo "settings_file: passed"
