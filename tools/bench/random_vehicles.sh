#!/usr/bin/env bash
# Random vehicles through the real line logic: for each SEED, random_vehicles.py makes VEHICLES
# vehicles (RANDOM_VEHICLES, default 80) on two lines, one weighing on the suspension plates and
# one on a dedicated weigher, and each line is one process of line_load (native tree), which
# books and inspects its vehicles one after another in one program state, in virtual time,
# against a PostgreSQL server of its own (scripts/pg-test-server.sh). Then every column of
# every stored workdata and wastebook row is checked against what the vehicle's scenario and
# its board's transcript make of it (lines_check.py, with the rules of
# scripts/inspection_results.py). The kept vehicles (tools/bench/kept_vehicles/, staged by
# kept_vehicles.py) run too, on lines of their own. Last, the seals of every line's tests are
# checked (verify_seals): every line's chain must hold. A vehicle that fails prints its scenario
# file, to be kept there. Exits 77 (skipped) when PostgreSQL cannot run here, 1 when a line, the
# check of the rows or that of the seals finds something wrong.
# LINE_LOAD, LINESIM and VERIFY_SEALS name the programs (default: the native tree's);
# RANDOM_KEEP=DIR keeps a copy of the run's folder (scenarios, transcripts, the stored rows) in DIR.
# Usage: random_vehicles.sh [SEED...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench=$root/tools/bench
load=${LINE_LOAD:-$root/build/native/tools/bench/line_load}
linesim=${LINESIM:-$root/build/native/tools/linesim/linesim}
verify_seals=${VERIFY_SEALS:-$root/build/native/tools/verify_seals/verify_seals}
vehicles=${RANDOM_VEHICLES:-80}
seeds=("$@")
((${#seeds[@]} > 0)) || seeds=(11 2027 90210)
lines_per_seed=2
parallel=2

fail() {
    echo "random_vehicles: $*" >&2
    exit 1
}

for seed in "${seeds[@]}"; do
    [[ $seed =~ ^[0-9]+$ ]] || fail "a seed is a whole number, not $seed"
done
if ! [[ $vehicles =~ ^[0-9]+$ ]] || ((vehicles < lines_per_seed)); then
    fail "RANDOM_VEHICLES must be at least $lines_per_seed"
fi
[[ -x $load ]] || fail "no $load (build the target line_load)"
[[ -x $linesim ]] || fail "no $linesim (build the target linesim)"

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
    [[ -n ${RANDOM_KEEP:-} ]] && cp -r "$work" "$RANDOM_KEEP"
    rm -rf "$work"
}
trap cleanup EXIT

bash "$root/scripts/pg-test-server.sh" start "$work/pg" >/dev/null ||
    fail "cannot start the PostgreSQL server"
if [[ -f $work/pg/skip.txt ]]; then
    echo "random_vehicles: skipped: $(<"$work/pg/skip.txt")"
    exit 77
fi
connection=$(<"$work/pg/connection.txt")
port=$(<"$work/pg/port")
sql() {
    psql -h 127.0.0.1 -p "$port" -U postgres -d inspline_test -X -q -v ON_ERROR_STOP=1 "$@"
}

# The scenarios; each seed's lines have numbers of their own, so every plate is the run's own.
line=1
for seed in "${seeds[@]}"; do
    python3 "$bench/random_vehicles.py" "$seed" "$vehicles" "$work" --lines "$lines_per_seed" \
        --first-line "$line" || fail "cannot make the vehicles of seed $seed"
    line=$((line + lines_per_seed))
done
kept_lines=$(python3 "$bench/kept_vehicles.py" "$bench/kept_vehicles" "$work" "$line") ||
    fail "cannot stage the kept vehicles"
folders=("$work"/line-*)

# Each vehicle and its model as the booking window finds them; the model's park-brake axles
# are the booking's to choose, but it needs one.
{
    sql -f "$root/db/schema/postgresql.sql" >/dev/null
    sql -f - >/dev/null <<EOF
create temporary table booked(plate text, axles int);
\copy booked from '$work/vehicles.tsv'
insert into vehiclemodel("Model","AxleNumber","ParkLocation","LightNumber")
    select distinct 'RANDOM ' || axles || '-AXLE', axles, 1, 4 from booked;
insert into vehicledata("RegisterNumber","Owner","Model")
    select plate, 'RANDOM', 'RANDOM ' || axles || '-AXLE' from booked;
EOF
} || fail "cannot prepare the database"

# Each line's settings (the sample's, with its history rows and vehicle checks on, storing into
# the server) and its stands' registry values, those of its first vehicle.
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-inspection.sh"
# Each line seals its tests in a chain of its own: its number is its folder's.
for folder in "${folders[@]}"; do
    inspection_connection "$root/samples/control.ini" "$connection" "${folder##*-}" |
        LC_ALL=C sed -e 's/^recordwasterbook=[^\r]*/recordwasterbook=yes/' \
            -e 's/^judgeall=[^\r]*/judgeall=yes/' >"$folder/control.ini" ||
        fail "cannot write $folder/control.ini"
    first=$(find "$folder/scenarios" -name '*.ini' | sort | head -n 1)
    "$linesim" --registry --scenario "$first" >"$folder/registry.txt" ||
        fail "cannot write the registry values of $first"
done

echo "random_vehicles: seeds ${seeds[*]}, $vehicles vehicles each on $lines_per_seed lines," \
    "and the kept vehicles on $kept_lines; PostgreSQL 15 on 127.0.0.1:$port"
start=$SECONDS
# Two lines at a time, one a core.
failed=()
finish_one() {
    local status=0 pid=$1 folder=$2
    wait "$pid" || status=$?
    if ((status != 0)); then
        failed+=("$folder")
    fi
}
running=()
running_folders=()
for folder in "${folders[@]}"; do
    name=$(basename "$folder")
    if ((${#running[@]} == parallel)); then
        finish_one "${running[0]}" "${running_folders[0]}"
        running=("${running[@]:1}")
        running_folders=("${running_folders[@]:1}")
    fi
    count=$(find "$folder/scenarios" -name '*.ini' | wc -l)
    "$load" "${name#line-}" "$count" "$folder" >"$folder/out.txt" 2>"$folder/err.txt" &
    running+=("$!")
    running_folders+=("$folder")
    pids+=("$!")
done
for i in "${!running[@]}"; do
    finish_one "${running[i]}" "${running_folders[i]}"
done
pids=()
cat "$work"/line-*/out.txt | grep -v '^vehicle ' || true
echo "random_vehicles: $(cat "$work"/line-*/out.txt | grep -c '^vehicle ') vehicles inspected" \
    "in $((SECONDS - start)) s"

# The scenario of a vehicle that went wrong, whole, to be kept.
show_scenario() {
    local file=$1
    echo "random_vehicles: the scenario $(basename "$file"):"
    sed 's/^/    /' "$file"
}
for folder in "${failed[@]}"; do
    echo "random_vehicles: $(basename "$folder") could not go on: $(tail -n 5 "$folder/err.txt")" >&2
    inspected=$(grep -c '^vehicle ' "$folder/out.txt" || true)
    stuck=$folder/scenarios/$(printf 'L%02d-%04d' "${folder##*line-}" $((inspected + 1))).ini
    [[ -f $stuck ]] && show_scenario "$stuck"
done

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
python3 "$bench/lines_check.py" --wrong "$work/wrong.txt" "${folders[0]}/registry.txt" "$dump" \
    "${folders[@]}" || checked=$?
if ((checked != 0)) && [[ -f $work/wrong.txt ]]; then
    while read -r folder plate; do
        show_scenario "$folder/scenarios/$plate.ini"
    done <"$work/wrong.txt"
fi
# The lines share the server, each with a chain of its own.
sealed=0
"$verify_seals" "$connection" >"$work/seals.txt" 2>&1 || sealed=$?
echo "random_vehicles: the seals: $(tail -n 1 "$work/seals.txt")"
((sealed == 0)) || head -n 20 "$work/seals.txt" >&2
echo "random_vehicles: $((SECONDS - start)) s in all"
((${#failed[@]} == 0)) || fail "a line saw boxes it should not have, or could not go on"
((checked == 0)) || fail "the check of the stored rows failed"
((sealed == 0)) || fail "the seals' check found something (exit $sealed)"
