#!/usr/bin/env bash
# What verify_seals takes over a whole line's tests: for each count of sealed tests (default
# 200 800 1600), an SQLite file with that many tests of a car with its curves, checked without
# a window; prints the count, the check's wall time and its peak resident memory. BENCH and
# VERIFY_SEALS name the programs (default: the native tree's).
# Usage: verify_seals_bench.sh [TESTS]...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench=${BENCH:-$root/build/native/tools/bench/sealed_tests_bench}
verify=${VERIFY_SEALS:-$root/build/native/tools/verify_seals/verify_seals}
for program in "$bench" "$verify"; do
    [[ -x $program ]] || { echo "verify_seals_bench: no $program (build it)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(200 800 1600)
printf '%8s %10s %14s\n' tests seconds "peak RSS MB"
for tests in "${counts[@]}"; do
    db=$work/bench-$tests.db
    "$bench" "Driver=SQLite3;Database=$db" "$root/db/schema/sqlite.sql" "$tests"
    status=0
    /usr/bin/time -v -o "$work/time.txt" "$verify" "Driver=SQLite3;Database=$db" \
        >"$work/out.txt" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        echo "verify_seals_bench: verify_seals exited with $status on $tests tests:" >&2
        tail -n 3 "$work/out.txt" >&2
        exit 1
    fi
    seconds=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt")
    kilobytes=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
    printf '%8s %10s %14s\n' "$tests" "$seconds" "$((kilobytes / 1024))"
    rm -f "$db"
done
