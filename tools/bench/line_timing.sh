#!/usr/bin/env bash
# The line program's timing under Wine against linesim, run inside a Wine session:
#   bash scripts/wine-session.sh /tmp/timing.log \
#       bash tools/bench/line_timing.sh [SECONDS] [RUNS] [REACTIONS]
# 1. Tick accuracy: for SECONDS (default 60) the brake calibration view handles every line of
#    a board streaming at its line's full rate; ticks counted against wall-clock seconds x 100.
# 2. Arrival-to-reaction latency: RUNS (default 200) zero queries; for each, the time from the
#    board's first 'S' line after the query's second "S" (the reply that completes its 'S'
#    state) to the "Z" the program sends on the next arrival; p50 and p99.
# 3. Direct reaction: REACTIONS (default 500) times the wheels on the rollers of a service
#    brake; for each, the time from the last byte of the board's "BO" to the "5" the program
#    sends while handling that line; p50 and p99.
# Needs build/win32/tools/bench/line_timing_bench.exe and build/native/tools/linesim/linesim.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/env.sh"
seconds=${1:-60}
runs=${2:-200}
reactions=${3:-500}
BENCH_EXE=$root/build/win32/tools/bench/line_timing_bench.exe
LINESIM=$root/build/native/tools/linesim/linesim
UIDRIVER_EXE=unused
INSPLINE_EXE=unused
[[ -f $BENCH_EXE && -x $LINESIM ]] || {
    echo "line_timing: build the win32 and native trees first" >&2
    exit 2
}
base=$(mktemp -d)

fail() {
    echo "line_timing: $*" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR/../../scripts
source "$root/scripts/line-rig.sh"
trap 'rig_cleanup; rm -rf "$base"' EXIT

bench() {
    local scenario=$1
    shift
    rig_dir=$base/$1
    mkdir -p "$rig_dir/settings" "$rig_dir/led"
    cp "$root/samples/control.ini" "$rig_dir/settings/control.ini"
    rig_backgrounds "$rig_dir"
    item_lists "$rig_dir"
    rig_registry "$scenario"
    rig_start_linesim "$scenario"
    (cd "$rig_dir" && wine "$BENCH_EXE" "$@") || fail "line_timing_bench $* failed"
    kill -TERM "$linesim_pid"
    wait "$linesim_pid" || true
    linesim_pid=
    echo "board lines sent: $(tail -n 1 "$rig_dir/linesim.out")"
}

# Prints p50 and p99 of the milliseconds in FILE, sorted, one a line, after LABEL.
percentiles() {
    local label=$1 file=$2 count p50 p99
    count=$(wc -l <"$file")
    p50=$(awk -v n="$count" 'NR == int((n + 1) * 0.5) { print }' "$file")
    p99=$(awk -v n="$count" 'NR == (int(n * 0.99) > 0 ? int(n * 0.99) : 1) { print }' "$file")
    printf '%s: %d samples, p50 %.1f ms, p99 %.1f ms\n' "$label" "$count" "$p50" "$p99"
}

bench "$root/tools/bench/full_rate.ini" ticks "$seconds"
bench "$root/tools/linesim/scenarios/car_passes.ini" zero "$runs"
awk '
    $2 == "recv" && $3 == "6" { sent = 0; armed = 0; start = -1 }
    $2 == "recv" && $3 == "S" { if (++sent == 2) armed = 1 }
    $2 == "send" && armed && start < 0 && $3 ~ /^S/ { start = $1 }
    $2 == "recv" && $3 == "Z" && start >= 0 { print ($1 - start) * 1000; start = -2; armed = 0 }
' "$base/zero/transcript.txt" | sort -n >"$base/latency"
(($(wc -l <"$base/latency") > 0)) || fail "no zero query seen in the transcript"
percentiles "zero query S reply to Z" "$base/latency"

bench "$root/tools/linesim/scenarios/car_passes.ini" rollers "$reactions"
# The program takes a status line by its end, as noise bytes may come before it.
awk '
    BEGIN { start = -1 }
    $2 == "send" && $3 ~ /BO$/ { start = $1 }
    $2 == "recv" && $3 == "5" && start >= 0 { print ($1 - start) * 1000; start = -1 }
' "$base/rollers/transcript.txt" | sort -n >"$base/reaction"
found=$(wc -l <"$base/reaction")
((found == reactions)) || fail "$found BO lines answered by 5 in the transcript, not $reactions"
percentiles "direct reaction BO to 5" "$base/reaction"
