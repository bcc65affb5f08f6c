#!/usr/bin/env bash
# The line PC's setup as a station meets it, in a fresh copy of the Wine prefix: a silent
# install into a folder whose path has a blank and a non-ASCII letter, with the results
# database on a PostgreSQL server on loopback; /version; /setup-database twice; a silent
# upgrade to the next release that keeps the settings, the journal and the reports; a refused
# downgrade; the silent removal, which leaves the data and nothing else changed in the
# prefix's registry and files.
# The upgraded program, started by hand in the data folder, writes a result the old one kept
# in its journal.
# Usage: release_setup.sh SETUP NEXT_SETUP VERSION NEXT_VERSION UIDRIVER_EXE, inside a Wine
# session.
set -euo pipefail
export LC_ALL=C.UTF-8

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"

usage="usage: release_setup.sh SETUP NEXT_SETUP VERSION NEXT_VERSION UIDRIVER_EXE"
setup=${1:?$usage}
next_setup=${2:?$usage}
version=${3:?$usage}
next_version=${4:?$usage}
UIDRIVER_EXE=${5:?$usage}

session_prefix=$WINEPREFIX
prefix=$(mktemp -d /tmp/release_setup_prefix.XXXXXX)
scratch=$(mktemp -d /tmp/release_setup_work.XXXXXX)
# The server may run as another user (postgres, when started as root), who must reach it.
chmod 755 "$scratch"
cleanup() {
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
    (cd "$drive" && find . \( -path ./windows -o -path ./users/*/Temp -o \
        -path ./users/*/AppData/Local/Temp \) -prune -o -print | LC_ALL=C sort) >"$1.files"
    local hive
    for hive in system user; do
        # Registry files carry a time on each key; the keys and values alone are compared.
        # Wine's console keeps its window settings under Console, whoever asks for one.
        sed -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^#time=/d' "$prefix/$hive.reg" |
            grep -v -e '^;; All keys relative' -e '^#arch=' |
            awk '/^\[/ { skip = /^\[Console[]\\]/ } !skip' >"$1.$hive.reg"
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
    "Driver={PostgreSQL ANSI};Server=127.0.0.1;Port=$port;Database=$database;Uid=$user;Pwd={se;cr}}et}" \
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

# What a station has after a day: settings of its own, a report, a kept result.
printf '\r\n; the station'"'"'s own\r\n' >>"$data/control.ini"
mkdir -p "$data/reports"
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

# The new release's first start, as the Start-menu shortcut starts it.
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/inspline-ui.sh"
INSPLINE_EXE=$program work=$data out=$scratch
start_inspline >/dev/null
wait_for_title_screen >"$scratch/title.log"
deadline=$((SECONDS + 60))
while [[ -e $data/results.journal ]]; do
    ((SECONDS < deadline)) || fail "the kept result was not written within 60 s"
    sleep 1
done
expect "the kept result" 2.5 "$(sql -c "select \"SideSlip1\" from workdata
    where \"RegisterNumber\" = 'KEPT 1'")"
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
# What stays by design: the data folder, the settings value naming it.
grep -v -e '^\./ProgramData/inspline' "$scratch/after.files" >"$scratch/after.files.kept"
diff "$scratch/before.files" "$scratch/after.files.kept" || fail "files changed outside the data folder"
# Wine's own: the display driver's date, written at each start. The uninstaller's copy of
# itself in the temp folder goes at the next restart.
wine_own='^"DriverDateData"=|^"PendingFileRenameOperations"=.*Temp\\\\~nsu[0-9]*\.tmp'
for hive in system user; do
    diff <(grep -v -E -e '^$' -e "$wine_own" "$scratch/before.$hive.reg") \
        <(grep -v -E -e '^$' -e "$wine_own" -e '^\[Dorvex\]$' -e '^"dir4inifile"=' \
            "$scratch/after.$hive.reg") || fail "the $hive registry changed"
done
echo "release_setup: removed; the data folder kept, nothing else changed"
