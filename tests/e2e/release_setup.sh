#!/usr/bin/env bash
# The line PC's setup as a station meets it, in a fresh copy of the Wine prefix: a silent
# install into a folder whose path has a blank and a non-ASCII letter, with the results
# database on a PostgreSQL server on loopback; /version; /setup-database twice; a silent
# upgrade to the next release that keeps the settings, the journal and the reports; a refused
# downgrade; the silent removal, which leaves the data and nothing else changed in the
# prefix's registry and files.
# The setup finds the PostgreSQL ODBC driver the prefix lists; the installed program, started
# in the data folder as its shortcut starts it, inspects car_passes.ini on the line rig into
# that server, and after the upgrade writes a result the old release kept in its journal. At
# the end a reinstall keeps the settings, a removal with /REMOVEDATA takes the data folder,
# and an install with the Chinese sample on a PC without the driver writes that sample and the
# connection for the driver it names.
# Usage: release_setup.sh SETUP NEXT_SETUP VERSION NEXT_VERSION UIDRIVER_EXE LINESIM, inside a
# Wine session.
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: release_setup.sh SETUP NEXT_SETUP VERSION NEXT_VERSION UIDRIVER_EXE LINESIM"
setup=${1:?$usage}
next_setup=${2:?$usage}
version=${3:?$usage}
next_version=${4:?$usage}
UIDRIVER_EXE=${5:?$usage}
LINESIM=${6:?$usage}

session_prefix=$WINEPREFIX
prefix=$(mktemp -d /tmp/release_setup_prefix.XXXXXX)
scratch=$(mktemp -d /tmp/release_setup_work.XXXXXX)
# The server may run as another user (postgres, when started as root), who must reach it.
chmod 755 "$scratch"
cleanup() {
    [[ -z ${linesim_pid:-} ]] || kill "$linesim_pid" 2>/dev/null || true
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    bash "$root/scripts/pg-test-server.sh" stop "$scratch/pg" >/dev/null 2>&1 || true
    rm -rf "$prefix" "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
    echo "release_setup: $*" >&2
    exit 1
}

expect() {
    local what=$1 want=$2 got=$3
    [[ $got == "$want" ]] || fail "$what: expected '$want', got '$got'"
}

cp -a "$session_prefix/." "$prefix/"
rm -f "$prefix/wineserver" "$prefix"/*.lock
export WINEPREFIX=$prefix
# Wine would put the Start-menu shortcuts into this machine's desktop menus as well.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
drive=$prefix/drive_c
wine wineboot </dev/null >/dev/null 2>&1 || fail "cannot start the test prefix"
# A line PC before its first install: no settings of the line yet (other tests leave theirs).
wine reg delete 'HKCU\Dorvex' /f </dev/null >/dev/null 2>&1 || true

# What the prefix holds: its files (without Wine's own moving parts) and its registry, one
# line a key or value, for the comparison after the removal.
snapshot() {
    wineserver -w
    (cd "$drive" && find . \( -path ./windows -o -path './users/*/Temp' -o \
        -path './users/*/AppData/Local/Temp' \) -prune -o -print | LC_ALL=C sort) >"$1.files"
    local hive
    for hive in system user; do
        # Registry files carry a time on each key; the keys and values alone are compared.
        # Wine's console keeps its window settings under Console, whoever asks for one, and its
        # display driver enumerates the display devices anew at a start, with their dates and
        # classes, under Enum and Control\Class.
        sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$prefix/$hive.reg" |
            grep -v -e '^;; All keys relative' -e '^#arch=' |
            awk '/^\[/ { skip = /^\[Console[]\\]/ ||
                             /^\[System\\\\CurrentControlSet\\\\(Enum|Control\\\\Class)[]\\]/ }
                 !skip' >"$1.$hive.reg"
    done
}

# Without the Wine session's lock: a server left behind must not hold the next session off.
bash "$root/scripts/pg-test-server.sh" start "$scratch/pg" >/dev/null 9>&- ||
    fail "cannot start the PostgreSQL server"
if [[ -f $scratch/pg/skip.txt ]]; then
    echo "release_setup: skipped: $(<"$scratch/pg/skip.txt")"
    exit 0
fi
port=$(<"$scratch/pg/port")
user=$(sed -n 's/.*[Uu][Ii][Dd]=\([^;]*\).*/\1/p' "$scratch/pg/connection.txt")
database=$(sed -n 's/.*Database=\([^;]*\).*/\1/p' "$scratch/pg/connection.txt")
sql() {
    psql -X -q -t -A -h 127.0.0.1 -p "$port" -U "$user" -d "$database" "$@"
}

# The PostgreSQL ODBC drivers as a Windows PC lists them, under names of their own so that the
# connection shows which the setup found; the host's driver manager serves them by these names.
odbc_drivers='HKLM\Software\ODBC\ODBCINST.INI\ODBC Drivers'
for driver in 'PostgreSQL Unicode(x86)' 'PostgreSQL ANSI(x86)'; do
    wine reg add "$odbc_drivers" /v "$driver" /d Installed /f </dev/null >/dev/null ||
        fail "cannot list the driver $driver"
done
mkdir -p "$scratch/odbc"
printf '[PostgreSQL ANSI(x86)]\nDriver=%s\n' \
    "$(odbcinst -q -d -n 'PostgreSQL ANSI' | sed -n 's/^Driver=//p')" >"$scratch/odbc/odbcinst.ini"
export ODBCSYSINI=$scratch/odbc

snapshot "$scratch/before"

folder='C:\Prüf Linie\inspline'
unix_folder="$drive/Prüf Linie/inspline"
data="$drive/ProgramData/inspline"
# As IT types it: /D= last and without quotes, which Wine would put around an argument with
# a blank, so the command line is cmd's.
wine cmd /c "$(winepath -w "$setup") /S /SAMPLE=en /DB=postgresql /DBHOST=127.0.0.1 \
/DBPORT=$port /DBNAME=$database /DBUSER=$user /DBPASSWORD=se;cr}et /D=$folder" </dev/null ||
    fail "the silent install failed ($?)"
wineserver -w
for file in inspline.exe station-guide.txt schema/postgresql.sql schema/sqlite.sql \
    samples/control.ini samples/control-zh.ini uninstall-inspline.exe; do
    [[ -f $unix_folder/$file ]] || fail "$file was not installed"
done
for file in control.ini background2.bmp background22.bmp modellist.txt ownerlist.txt; do
    [[ -f $data/$file ]] || fail "the data folder has no $file"
done
connection=$(tr -d '\r' <"$data/control.ini" | sed -n 's/^connection=//p')
expect "the connection" \
    "Driver={PostgreSQL ANSI(x86)};Server=127.0.0.1;Port=$port;Database=$database;Uid=$user;Pwd={se;cr}}et}" \
    "$connection"
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\inspline'
wine reg query "$entry" /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
    fail "Programs and Features has no entry of $version"
wine reg query 'HKCU\Dorvex' /v dir4inifile 2>/dev/null | tr -d '\r' |
    grep -q 'REG_SZ *C:\\ProgramData\\inspline$' || fail "dir4inifile does not name the data folder"
[[ -f "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/inspline/inspline.lnk" ]] ||
    fail "no Start-menu shortcut"
echo "release_setup: installed $version into $folder"

program=$(winepath -w "$unix_folder/inspline.exe")
shown=$(wine "$program" /version </dev/null | tr -d '\r') || fail "/version failed"
expect "/version" "inspline $version" "$shown"

# The password in control.ini is the test server's: trust on loopback takes any.
first=$(cd "$data" && wine "$program" /setup-database </dev/null | tr -d '\r') ||
    fail "/setup-database failed: $first"
echo "$first"
[[ $first == *"table workdata: made"* && $first == *"index wastebook_testdatetime: made"* ]] ||
    fail "the first /setup-database made nothing"
second=$(cd "$data" && wine "$program" /setup-database </dev/null | tr -d '\r') ||
    fail "the second /setup-database failed"
[[ $second != *": made"* ]] || fail "the second /setup-database made something: $second"
expect "tables made" 4 "$(sql -c "select count(*) from information_schema.tables
    where table_schema = current_schema() and table_name in
    ('vehicledata', 'vehiclemodel', 'workdata', 'wastebook')")"

# The station's first vehicle: the rig's ports and the stands' values join the settings the
# setup wrote, and the installed program tests car_passes.ini into the server.
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-rig.sh"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
scenario=$root/tools/linesim/scenarios/car_passes.ini
rig_dir=$scratch/rig
mkdir -p "$rig_dir"
rig_registry_values "$scenario" >"$rig_dir/stands.reg" || fail "cannot write the stands' values"
wine regedit /S "$(windows_path "$rig_dir/stands.reg")" </dev/null ||
    fail "cannot import the stands' values"
"$LINESIM" --registry --scenario "$scenario" >"$rig_dir/registry.txt" ||
    fail "cannot read the registry values of $scenario"
INSPLINE_EXE=$program work=$data out=$rig_dir
rig_start_linesim "$scenario"
rig_program_started=$(date +%s.%N)
start_inspline >/dev/null
wait_for_title_screen >"$rig_dir/title.log"
book_scenario "$scenario"
wait_for_end_of_test 300 "$(prompt_text 8 "$data/control.ini" latin1)"
rig_stop keep
python3 "$root/tests/e2e/pg_rows.py" "$port" "$database" "$root/db/schema/sqlite.sql" \
    "$rig_dir/results.db" || fail "cannot copy the stored rows"
inspection_results check "$scenario" "$rig_dir/transcript.txt" "$rig_dir/results.db" \
    "$rig_dir/registry.txt" "$data/control.ini" || fail "the stored results are not those of the scenario"
[[ -n $(find "$data/reports" -name '*.html' -print -quit) ]] || fail "no report in the data folder"
# Its seal, made into the server, checked by this machine's drivers and libcrypto.
(unset ODBCSYSINI && seals_hold "$(<"$scratch/pg/connection.txt")" \
    "checked 1 seal of line 1 (seal 1), all tests: all hold") ||
    fail "the installed program's seal does not hold"
echo "release_setup: the installed program inspected $scenario"

# What a station has after a day: settings of its own, a report, a kept result.
printf '\r\n; the station'"'"'s own\r\n' >>"$data/control.ini"
echo "<html>kept</html>" >"$data/reports/station-report.html"
kept_settings=$(md5sum <"$data/control.ini")

# A result the old release could not write while the database was away.
sql -c "insert into workdata (\"RegisterNumber\") values ('KEPT 1')"
python3 "$root/tests/e2e/kept_results.py" plant "$data/results.journal" \
    "update workdata set \"SideSlip1\"=2.5 where \"RegisterNumber\"='KEPT 1'"

wine "$next_setup" /S </dev/null || fail "the silent upgrade failed ($?)"
wineserver -w
shown=$(wine "$program" /version </dev/null | tr -d '\r')
expect "/version after the upgrade" "inspline $next_version" "$shown"
expect "control.ini after the upgrade" "$kept_settings" "$(md5sum <"$data/control.ini")"
[[ -f $data/reports/station-report.html ]] || fail "the upgrade lost the reports"
wine reg query "$entry" /v DisplayVersion 2>/dev/null | tr -d '\r' |
    grep -q "REG_SZ *$next_version\$" || fail "the entry does not show $next_version"
echo "release_setup: upgraded to $next_version, settings and reports kept"

wine reg query 'HKCU\Dorvex' /v MEGA128_1 2>/dev/null | tr -d '\r' |
    grep -q "REG_SZ *COM$rig_board_port\$" || fail "the upgrade lost the registry settings"

# The new release's first start, as the Start-menu shortcut starts it.
start_inspline >/dev/null
wait_for_title_screen >"$scratch/title.log"
deadline=$((SECONDS + 60))
while [[ -e $data/results.journal ]]; do
    ((SECONDS < deadline)) || fail "the kept result was not written within 60 s"
    sleep 1
done
expect "the kept result" 2.5 "$(sql -c "select \"SideSlip1\" from workdata
    where \"RegisterNumber\" = 'KEPT 1'")"
# The operator is told from the results timer, a few seconds after the journal went.
press_box_saying results "$(LC_ALL=C grep -a '^resultswritten=' "$data/control.ini" | cut -d= -f2- |
    tr -d '\r')" 30 >/dev/null
close_inspline >/dev/null
echo "release_setup: the new release wrote the result the old one kept"

status=0
wine "$setup" /S </dev/null || status=$?
expect "the downgrade's exit code" 3 "$status"
shown=$(wine "$program" /version </dev/null | tr -d '\r')
expect "/version after the refused downgrade" "inspline $next_version" "$shown"
echo "release_setup: the downgrade to $version was refused"

wine "$folder\uninstall-inspline.exe" /S </dev/null || fail "the silent removal failed"
# The uninstaller copies itself to the temp folder and runs from there.
sleep 3
wineserver -w
[[ ! -e $unix_folder ]] || fail "the program folder is still there: $(ls -A "$unix_folder")"
[[ -f $data/control.ini && -f $data/reports/station-report.html ]] ||
    fail "the removal took the data"
expect "control.ini after the removal" "$kept_settings" "$(md5sum <"$data/control.ini")"
snapshot "$scratch/after"
# What stays by design: the data folder, the line's registry settings.
grep -v -e '^\./ProgramData/inspline' "$scratch/after.files" >"$scratch/after.files.kept"
diff "$scratch/before.files" "$scratch/after.files.kept" || fail "files changed outside the data folder"
# Wine's own: the uninstaller's copy of itself in the temp folder goes at the next restart.
wine_own='^"PendingFileRenameOperations"=.*Temp\\\\~nsu[0-9]*\.tmp'
for hive in system user; do
    diff <(grep -v -E -e '^$' -e "$wine_own" "$scratch/before.$hive.reg") \
        <(awk '/^\[/ { settings = /^\[Dorvex\]$/ } !settings' "$scratch/after.$hive.reg" |
            grep -v -E -e '^$' -e "$wine_own") || fail "the $hive registry changed"
done
echo "release_setup: removed; the data folder kept, nothing else changed"

# Installed again over the data kept: the settings stay as the station left them.
wine cmd /c "$(winepath -w "$setup") /S /SAMPLE=zh /D=$folder" </dev/null ||
    fail "the install over the kept data failed ($?)"
wineserver -w
expect "control.ini after installing again" "$kept_settings" "$(md5sum <"$data/control.ini")"
wine "$folder\uninstall-inspline.exe" /S /REMOVEDATA </dev/null || fail "the removal with its data failed"
sleep 3
wineserver -w
[[ ! -e $unix_folder ]] || fail "the program folder is still there: $(ls -A "$unix_folder")"
[[ ! -e $data ]] || fail "/REMOVEDATA left the data folder: $(ls -A "$data")"
echo "release_setup: installed again with the settings kept, removed with its data"

# A PC without a PostgreSQL driver, the Chinese sample chosen.
wine reg delete "$odbc_drivers" /f </dev/null >/dev/null || fail "cannot unlist the drivers"
wine cmd /c "$(winepath -w "$setup") /S /SAMPLE=zh /DB=postgresql /DBHOST=127.0.0.1 \
/DBPORT=$port /DBNAME=$database /DBUSER=$user /DBPASSWORD=x /D=$folder" </dev/null ||
    fail "the install without a driver failed ($?)"
wineserver -w
[[ -f $unix_folder/inspline.exe ]] || fail "without a driver the program was not installed"
expect "the sample without its connection" \
    "$(tr -d '\r' <"$root/samples/control-zh.ini" | grep -a -v -e '^connection=' -e '^$' | md5sum)" \
    "$(tr -d '\r' <"$data/control.ini" | grep -a -v -e '^connection=' -e '^$' | md5sum)"
expect "the connection without a driver" \
    "Driver={PostgreSQL ANSI};Server=127.0.0.1;Port=$port;Database=$database;Uid=$user;Pwd={x}" \
    "$(tr -d '\r' <"$data/control.ini" | sed -n 's/^connection=//p')"
echo "release_setup: the Chinese sample installed, the connection written for the driver it names"
