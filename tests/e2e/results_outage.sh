#!/usr/bin/env bash
# The results of an inspection survive a results database that goes away, on PostgreSQL on
# loopback. The server is stopped once the weighing is stored, as the first brake run begins,
# and the real inspline.exe tests on, keeping its results in its journal and telling the
# operator once; then
#   outage:  the server is started again after the brakes, and the program writes what it
#            kept and says how many;
#   restart: the program is killed with the server still away, and the next start, with the
#            server back, writes what the journal holds.
# Either way the vehicle's workdata and wastebook rows must then be, column for column, those
# that scripts/inspection_results.py works out for an uninterrupted test.
# Usage: results_outage.sh INSPLINE_EXE UIDRIVER_EXE LINESIM SCENARIO MODE, inside a Wine
# session.
set -euo pipefail

rig_test_usage="SCENARIO outage|restart"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" results_outage "$@"
scenario=$root/tools/linesim/scenarios/${rig_test_args[0]:?$usage}
mode=${rig_test_args[1]:?$usage}
[[ $mode == outage || $mode == restart ]] || fail "$usage"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"

pg=$base/pg
# The server runs as its own user, who must reach its cluster inside the test's folder.
chmod a+x "$base"
server() {
    bash "$root/scripts/pg-test-server.sh" "$1" "$pg" || fail "cannot $1 the PostgreSQL server"
}
server start
[[ -f $pg/skip.txt ]] && fail "$(<"$pg/skip.txt")"
port=$(<"$pg/port")
psql -h 127.0.0.1 -p "$port" -U postgres -d inspline_test -X -q -v ON_ERROR_STOP=1 \
    -f "$root/db/schema/postgresql.sql" >/dev/null || fail "cannot create the tables"
rig_test_stop_server() {
    bash "$root/scripts/pg-test-server.sh" stop "$pg" || true
}
# The frame's clean-up decides on the test's exit status, so it must see it.
trap 'status=$?; rig_test_stop_server; (exit "$status"); rig_test_cleanup' EXIT

export RIG_SETTINGS=$base/control.ini
inspection_settings "$root/samples/control.ini" "$base/unused.db" "$RIG_SETTINGS"
connection=$(<"$pg/connection.txt")
sed -i "s|^connection=.*|connection=$connection\r|" "$RIG_SETTINGS"
"$LINESIM" --registry --scenario "$scenario" >"$base/registry.txt" ||
    fail "cannot read the registry values of $scenario"
kept_text=$(LC_ALL=C grep -a '^resultskept=' "$RIG_SETTINGS" | cut -d= -f2- | tr -d '\r')
written_text=$(LC_ALL=C grep -a '^resultswritten=' "$RIG_SETTINGS" | cut -d= -f2- | tr -d '\r')

rig_start "$scenario" "$base/rig"
book_scenario "$scenario"
wait_for_transcript "recv B brake 1 " 300
server stop
echo "results_outage: server stopped as the brakes began"
wait_for_end_of_test 300 "$(prompt_text 8 "$RIG_SETTINGS" latin1)"
press_box_saying results "$kept_text" 30
ui_asks wait --timeout 5000 nobox results || fail "the results box stays up: $(ui boxes)"
journal=$rig_dir/settings/results.journal
[[ -s $journal ]] || fail "no results kept in $journal"

if [[ $mode == restart ]]; then
    wine taskkill /F /IM inspline.exe >/dev/null 2>&1 || fail "cannot kill inspline.exe"
    wait "$inspline_pid" 2>/dev/null || true
    inspline_pid=
    echo "results_outage: inspline.exe killed with $(wc -c <"$journal") bytes kept"
    server resume
    start_inspline >/dev/null
    wait_for_title_screen >>"$rig_dir/title.log"
else
    server resume
fi
press_box_saying results "$written_text" 30
ui_asks wait --timeout 5000 nobox results || fail "the results box stays up: $(ui boxes)"
[[ ! -e $journal ]] || fail "the journal is still there after its results were written"
rig_stop

python3 "$root/tests/e2e/pg_rows.py" "$port" inspline_test "$root/db/schema/sqlite.sql" \
    "$base/results.db" || fail "cannot copy the stored rows"
inspection_results check "$scenario" "$rig_dir/transcript.txt" "$base/results.db" \
    "$base/registry.txt" "$RIG_SETTINGS" || fail "the stored results are not those of the scenario"
# The seal waited in the journal behind the results and was made once they were in.
seals_hold "$connection" "checked 1 seal of line 1 (seal 1), all tests: all hold" ||
    fail "the seal of the test does not hold after the outage"
echo "results_outage $mode: passed"
