#!/usr/bin/env bash
# The booking window's lookups against VEHICLES generated vehicles (default 1000000): on an
# SQLite file in a temporary folder, then on a PostgreSQL server of its own (skipped, with the
# reason, without PostgreSQL's programs). BENCH names the program (default: the native tree's).
# Usage: booking_lookup.sh [VEHICLES] [SAMPLES]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench=${BENCH:-$root/build/native/tools/bench/booking_lookup_bench}
[[ -x $bench ]] || { echo "booking_lookup: no $bench (build the target booking_lookup_bench)" >&2; exit 1; }
work=$(mktemp -d)
# The server may run as another user (postgres, when started as root), who must reach it.
chmod 755 "$work"
trap 'bash "$root/scripts/pg-test-server.sh" stop "$work/pg" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

"$bench" "Driver=SQLite3;Database=$work/bench.db" "$root/db/schema/sqlite.sql" "$@"
bash "$root/scripts/pg-test-server.sh" start "$work/pg" >/dev/null
if [[ -s $work/pg/connection.txt ]]; then
    "$bench" "$(<"$work/pg/connection.txt")" "$root/db/schema/postgresql.sql" "$@"
else
    echo "booking_lookup: PostgreSQL skipped: $(cat "$work/pg/skip.txt")"
fi
