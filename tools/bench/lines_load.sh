#!/usr/bin/env bash
# Several inspection lines at once against one PostgreSQL server of its own: LINES processes
# of line_load (native tree), each the line program's own windows and stations on the
# headless backend with a linesim board playing SCENARIO (default car_passes.ini), inspect
# VEHICLES vehicles each, booked through the booking window, their results written through
# the results journal. Prints the vehicles per minute of all lines together and p50/p99 of the
# server's time per result statement, then checks every stored workdata and wastebook row:
# whole, and its own vehicle's. --restart-server stops the server once about half the
# vehicles are done and starts it again 5 s later; the check then also shows that the journal
# lost nothing. Exits non-zero when a line fails or the check finds a problem.
# LINE_LOAD names the program (default: the native tree's), LOAD_SCENARIO the scenario.
# Usage: lines_load.sh [LINES] [VEHICLES] [--restart-server]
set -euo pipefail

usage="usage: lines_load.sh [LINES] [VEHICLES] [--restart-server]"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
load=${LINE_LOAD:-$root/build/native/tools/bench/line_load}
scenario=${LOAD_SCENARIO:-$root/tools/linesim/scenarios/car_passes.ini}
outage_pause=5

restart=0
outage=()
numbers=()
for arg in "$@"; do
    case $arg in
    --restart-server) restart=1 outage=(--outage) ;;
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
    rm -rf "$work"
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
# into the server.
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
folders=()
for ((n = 1; n <= lines; ++n)); do
    folder=$work/line-$n
    mkdir "$folder"
    inspection_connection "$root/samples/control.ini" "$connection" |
        LC_ALL=C sed -e 's/^recordwasterbook=[^\r]*/recordwasterbook=yes/' \
            -e 's/^judgeall=[^\r]*/judgeall=yes/' >"$folder/control.ini" ||
        fail "cannot write $folder/control.ini"
    folders+=("$folder")
done

done_vehicles() {
    cat "$work"/line-*/out.txt | grep -c '^vehicle ' || true
}

total=$((lines * vehicles))
echo "lines_load: $lines lines x $vehicles vehicles of $(basename "$scenario")," \
    "PostgreSQL 15 on 127.0.0.1:$port${outage:+, stopped and started again halfway}"
start=$(date +%s.%N)
for ((n = 1; n <= lines; ++n)); do
    "$load" run "$n" "$vehicles" "$scenario" "${folders[n - 1]}" \
        "${outage[@]}" \
        >"${folders[n - 1]}/out.txt" 2>"${folders[n - 1]}/err.txt" &
    pids+=("$!")
done

if ((restart)); then
    while (($(done_vehicles) < total / 2)); do
        sleep 0.2
    done
    server stop
    echo "lines_load: server stopped after $(done_vehicles) vehicles"
    sleep "$outage_pause"
    server resume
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
        [[ $status -eq 1 && -s $folder/vehicles.tsv ]] ||
            echo "lines_load: line $n ended with exit code $status: $(tail -n 5 "$folder/err.txt")" >&2
    fi
done
pids=()
end=$(date +%s.%N)
cat "$work"/line-*/out.txt | grep -v '^vehicle ' || true
for folder in "${folders[@]}"; do
    [[ -s $folder/vehicles.tsv ]] || fail "no records of $(basename "$folder")"
done

sort -g "$work"/line-*/statement-ms.txt | awk -v total="$(done_vehicles)" -v start="$start" -v end="$end" '
    { ms[NR] = $1 }
    END {
        if (NR == 0) { print "lines_load: no result statement was timed"; exit 1 }
        seconds = end - start
        printf "lines_load: %d vehicles in %.1f s: %.1f vehicles per minute\n", total, seconds,
            total * 60 / seconds
        printf "lines_load: result statements: %d, p50 %.3f ms, p99 %.3f ms\n", NR,
            ms[int(NR * 0.50) + 1], ms[int(NR * 0.99) + 1]
    }' || fail "no figures"

checked=0
"$load" check "$connection" "${folders[@]}" || checked=$?
((failed == 0)) || fail "a line saw boxes it should not have, or could not go on"
((checked == 0)) || fail "the check of the stored rows failed"
