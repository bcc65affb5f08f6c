#!/usr/bin/env bash
# Several inspection lines at once against one PostgreSQL server of its own: LINES processes
# of line_load (native tree), each the line program's own windows and stations on the
# headless backend, inspect VEHICLES vehicles each, booked through the booking window, their
# results written through the results journal. Each vehicle has a scenario of its own, derived
# from SCENARIO (default car_passes.ini) with its plate and values of its own
# (vehicle_scenarios.py), played by a linesim board in the line's process, whose transcript
# it keeps. Prints the vehicles per minute of all lines together (at the harness's virtual
# clock), the times of the result statements, written and failed, and of the reconnects, the
# server's transactions per second, and then checks every column of every stored workdata and
# wastebook row against what the vehicle's scenario and transcript make of it
# (lines_check.py, with the rules of scripts/inspection_results.py). --restart-server stops
# the server cleanly once about half the vehicles are done and starts it again 5 s later;
# --kill-server kills its postmaster (SIGKILL) instead and starts it again once its processes
# are gone; the check then also shows that the journal lost nothing. Exits non-zero when a line
# fails or the check finds a problem.
# LINE_LOAD and LINESIM name the programs (default: the native tree's), LOAD_SCENARIO the
# scenario; LOAD_KEEP=DIR keeps a copy of the run's folder (scenarios, transcripts, the stored
# rows) in DIR.
# Usage: lines_load.sh [LINES] [VEHICLES] [--restart-server|--kill-server]
set -euo pipefail

usage="usage: lines_load.sh [LINES] [VEHICLES] [--restart-server|--kill-server]"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench=$root/tools/bench
load=${LINE_LOAD:-$root/build/native/tools/bench/line_load}
linesim=${LINESIM:-$root/build/native/tools/linesim/linesim}
scenario=${LOAD_SCENARIO:-$root/tools/linesim/scenarios/car_passes.ini}
outage_pause=5

outage_kind=
outage=()
numbers=()
for arg in "$@"; do
    case $arg in
    --restart-server | --kill-server)
        [[ -z $outage_kind ]] || { echo "$usage" >&2 && exit 2; }
        outage_kind=${arg#--} outage=(--outage)
        ;;
    *[!0-9]* | '') echo "$usage" >&2 && exit 2 ;;
    *) numbers+=("$arg") ;;
    esac
done
((${#numbers[@]} <= 2)) || { echo "$usage" >&2 && exit 2; }
lines=${numbers[0]:-8}
vehicles=${numbers[1]:-50}
((lines >= 1 && lines <= 99 && vehicles >= 1 && vehicles <= 9999)) ||
    { echo "lines_load: LINES must be 1 to 99, VEHICLES 1 to 9999" >&2 && exit 2; }
[[ -x $load ]] || { echo "lines_load: no $load (build the target line_load)" >&2 && exit 1; }
[[ -x $linesim ]] || { echo "lines_load: no $linesim (build the target linesim)" >&2 && exit 1; }
[[ -f $scenario ]] || { echo "lines_load: no scenario $scenario" >&2 && exit 1; }

fail() {
    echo "lines_load: $*" >&2
    exit 1
}

work=$(mktemp -d)
# The server may run as another user (postgres, when started as root), who must reach it.
chmod 755 "$work"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    bash "$root/scripts/pg-test-server.sh" stop "$work/pg" >/dev/null 2>&1 || true
    [[ -n ${LOAD_KEEP:-} ]] && cp -r "$work" "$LOAD_KEEP"; rm -rf "$work"
}
trap cleanup EXIT

server() {
    bash "$root/scripts/pg-test-server.sh" "$1" "$work/pg" >/dev/null ||
        fail "cannot $1 the PostgreSQL server"
}
server start
[[ -f $work/pg/skip.txt ]] && fail "$(<"$work/pg/skip.txt")"
connection=$(<"$work/pg/connection.txt")
port=$(<"$work/pg/port")
sql() {
    psql -h 127.0.0.1 -p "$port" -U postgres -d inspline_test -X -q -v ON_ERROR_STOP=1 "$@"
}

# The vehicles of every line and their model, as the booking window finds them.
eval "$(python3 "$root/scripts/inspection_results.py" booking "$scenario")" ||
    fail "cannot read the booking of $scenario"
# shellcheck disable=SC2154 # axles, park_axles: from the booking of the scenario
{
    park_location=0
    for axle in $park_axles; do
        park_location=$((park_location | 1 << (axle - 1)))
    done
    # The booking needs the model's park-brake axles even when the park-brake item is left out.
    ((park_location != 0)) || park_location=1
    model="LOAD $axles-AXLE"
    sql -f "$root/db/schema/postgresql.sql" >/dev/null
    sql -c "insert into vehiclemodel(\"Model\",\"AxleNumber\",\"ParkLocation\",\"LightNumber\")
            values('$model', $axles, $park_location, 4)" >/dev/null
    sql -c "insert into vehicledata(\"RegisterNumber\",\"Owner\",\"Model\")
            select 'L' || lpad(l::text, 2, '0') || '-' || lpad(v::text, 4, '0'),
                   'LINE ' || l, '$model'
            from generate_series(1, $lines) as l, generate_series(1, $vehicles) as v" >/dev/null
} || fail "cannot prepare the database"

# Each line's settings: the sample's, with its history rows and vehicle checks on, storing
# into the server; each vehicle's scenario, and the stands' registry values, which all share.
python3 "$bench/vehicle_scenarios.py" "$scenario" "$lines" "$vehicles" "$work" ||
    fail "cannot derive the vehicles' scenarios from $scenario"
"$linesim" --registry --scenario "$scenario" >"$work/registry.txt" ||
    fail "cannot write the registry values of $scenario"
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
folders=()
for ((n = 1; n <= lines; ++n)); do
    folder=$work/line-$n
    inspection_connection "$root/samples/control.ini" "$connection" "$n" |
        LC_ALL=C sed -e 's/^recordwasterbook=[^\r]*/recordwasterbook=yes/' \
            -e 's/^judgeall=[^\r]*/judgeall=yes/' >"$folder/control.ini" ||
        fail "cannot write $folder/control.ini"
    folders+=("$folder")
done

done_vehicles() {
    cat "$work"/line-*/out.txt | grep -c '^vehicle ' || true
}

# The server's transactions, committed or not, in the run's database. A server that crashed
# starts its counts again, so they are taken in spans: from each start of the server to the
# last look before it goes.
transactions() {
    sql -At -c "select xact_commit + xact_rollback from pg_stat_database
                where datname = 'inspline_test'"
}
server_transactions=0
span_start=$(transactions) || fail "cannot read the server's statistics"
end_span() {
    local now
    now=$(transactions) || fail "cannot read the server's statistics"
    server_transactions=$((server_transactions + now - span_start))
}

# Ends the server as a crash would: SIGKILL to the postmaster; its backends end when they
# find it gone, and the server starts again only when none is left on its shared memory.
kill_server() {
    local postmaster children deadline=$((SECONDS + 60))
    postmaster=$(head -n 1 "$work/pg/data/postmaster.pid") || fail "no postmaster.pid"
    children=$(ps -o pid= --ppid "$postmaster" | tr '\n' ' ')
    kill -KILL "$postmaster" || fail "cannot kill the postmaster $postmaster"
    for pid in $postmaster $children; do
        while kill -0 "$pid" 2>/dev/null; do
            ((SECONDS < deadline)) || fail "the server's process $pid outlived its postmaster by 60 s"
            sleep 0.1
        done
    done
}

load_average() {
    cut -d ' ' -f 1-3 /proc/loadavg
}

total=$((lines * vehicles))
echo "lines_load: $lines lines x $vehicles vehicles from $(basename "$scenario")," \
    "PostgreSQL 15 on 127.0.0.1:$port${outage_kind:+, the server ${outage_kind%-server}ed halfway}," \
    "load average $(load_average) at the start"
start=$(date +%s.%N)
for ((n = 1; n <= lines; ++n)); do
    "$load" "$n" "$vehicles" "${folders[n - 1]}" "${outage[@]}" \
        >"${folders[n - 1]}/out.txt" 2>"${folders[n - 1]}/err.txt" &
    pids+=("$!")
done

if [[ -n $outage_kind ]]; then
    while (($(done_vehicles) < total / 2)); do
        sleep 0.2
    done
    end_span
    if [[ $outage_kind == kill-server ]]; then
        kill_server
        echo "lines_load: postmaster killed (SIGKILL) after $(done_vehicles) vehicles"
    else
        server stop
        echo "lines_load: server stopped after $(done_vehicles) vehicles"
    fi
    sleep "$outage_pause"
    server resume
    span_start=$(transactions) || fail "cannot read the server's statistics"
    echo "lines_load: server back after $outage_pause s, $(done_vehicles) vehicles done"
fi

# A line that saw a box it should not have, or could not go on (exit 1), has still written
# its records.
failed=0
for ((n = 1; n <= lines; ++n)); do
    folder=${folders[n - 1]}
    status=0
    wait "${pids[n - 1]}" || status=$?
    if ((status != 0)); then
        failed=1
        [[ $status -eq 1 && -s $folder/taps.tsv ]] ||
            echo "lines_load: line $n ended with exit code $status: $(tail -n 5 "$folder/err.txt")" >&2
    fi
done
pids=()
end=$(date +%s.%N)
end_span
cat "$work"/line-*/out.txt | grep -v '^vehicle ' || true
for folder in "${folders[@]}"; do
    [[ -s $folder/taps.tsv ]] || fail "no records of $(basename "$folder")"
done

# Milliseconds; the line's wait for a result statement holds the failed attempts, the
# journal and the reconnects and replays it set off.
cat "$work"/line-*/taps.tsv | sort -t $'\t' -k1,1 -k2,2g | awk -F '\t' \
    -v vehicles="$(done_vehicles)" -v start="$start" -v end="$end" \
    -v transactions="$server_transactions" -v load="$(load_average)" '
    $1 == "reconnectsfailed" { reconnects_failed += $2; next }
    { n[$1]++; ms[$1, n[$1]] = $2; sum[$1] += $2 }
    function at(kind, q) { return n[kind] ? ms[kind, int(n[kind] * q) + 1] : 0 }
    function most(kind) { return n[kind] ? ms[kind, n[kind]] : 0 }
    END {
        seconds = end - start
        if (!n["written"]) { print "lines_load: no result statement was timed"; exit 1 }
        printf "lines_load: %d vehicles in %.1f s: %.1f vehicles per minute at the harness'"'"'s" \
            " virtual clock (the line'"'"'s own timings pass without waiting), load average %s at" \
            " the end\n", vehicles, seconds, vehicles * 60 / seconds, load
        printf "lines_load: result statements written: %d, p50 %.3f ms, p99 %.3f ms, max %.1f ms;" \
            " failed: %d, %.1f s in all\n", n["written"], at("written", 0.5), at("written", 0.99),
            most("written"), n["failed"], sum["failed"] / 1000
        printf "lines_load: reconnects: %d (%d failed), %.1f s in all, max %.1f ms\n",
            n["reconnect"], reconnects_failed, sum["reconnect"] / 1000, most("reconnect")
        printf "lines_load: the line'"'"'s wait per result statement (failures, journal and" \
            " reconnects included): %d, p50 %.3f ms, p99 %.3f ms, max %.1f ms\n", n["result"],
            at("result", 0.5), at("result", 0.99), most("result")
        printf "lines_load: server: %d transactions, %.0f per second; result statements" \
            " written %.0f per second\n", transactions, transactions / seconds,
            n["written"] / seconds
    }' || fail "no figures"

# Every stored column against the vehicles' scenarios and transcripts.
dump=$work/dump
mkdir "$dump"
for table in workdata wastebook; do
    sql -c "\copy $table to '$dump/$table.csv' csv header null '<NULL>'" ||
        fail "cannot read the stored $table rows"
done
sql -At -c "select distinct column_name from information_schema.columns
            where table_name in ('workdata', 'wastebook') and data_type = 'numeric'" \
    >"$dump/numeric.txt" || fail "cannot read the column types"
checked=0
python3 "$bench/lines_check.py" "$work/registry.txt" "$dump" "${folders[@]}" || checked=$?
((failed == 0)) || fail "a line saw boxes it should not have, or could not go on"
((checked == 0)) || fail "the check of the stored rows failed"
