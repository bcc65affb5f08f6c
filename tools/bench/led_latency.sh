#!/usr/bin/env bash
# Latency of the LED guidance under Wine: from the start of drawing a frame's two lines to the
# moment linesim, playing the screen on the prefix's port comN, has read the frame's last
# byte; and the CPU cost per frame of drawing, building and sending it.
# Usage: led_latency.sh [FRAMES] (default 100). GUIDANCE_BENCH and LINESIM name the programs
# (default: those of build/win32 and build/native), LED_PORT the port number (default 3),
# INSPLINE_WINEPREFIX the prefix as for the other scripts.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR/../../scripts source=env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/env.sh"

frames=${1:-100}
bench=${GUIDANCE_BENCH:-$INSPLINE_ROOT/build/win32/tools/bench/guidance_bench.exe}
linesim=${LINESIM:-$INSPLINE_ROOT/build/native/tools/linesim/linesim}
port=${LED_PORT:-3}

fail() {
    echo "led_latency: $*" >&2
    exit 1
}

[[ $frames =~ ^[1-9][0-9]*$ ]] || fail "FRAMES must be a whole number above 0, not \"$frames\""
[[ -f $bench ]] || fail "no guidance_bench at $bench (the win32 build makes it)"
[[ -x $linesim ]] || fail "no linesim at $linesim (the native build makes it)"

work=$(mktemp -d) || fail "cannot make a temporary folder"
linesim_pid=
# linesim removes its link to the port when it ends on SIGTERM.
clean_up() {
    if [[ -n $linesim_pid ]]; then
        kill -TERM "$linesim_pid" 2>/dev/null
        wait "$linesim_pid"
    fi
    rm -rf "$work"
}
trap clean_up EXIT

"$linesim" --led-port "$port" --prefix "$WINEPREFIX" --timestamps "$work/arrivals" \
    >"$work/linesim.out" 2>"$work/linesim.err" &
linesim_pid=$!
deadline=$((SECONDS + 10))
until grep -q '^led ' "$work/linesim.out"; do
    kill -0 "$linesim_pid" 2>/dev/null || fail "linesim ended at its start: $(<"$work/linesim.err")"
    ((SECONDS < deadline)) || fail "linesim did not link com$port within 10 s"
    sleep 0.1
done

bash "$INSPLINE_ROOT/scripts/wine-session.sh" "$work/wine.log" \
    wine "$bench" --port "COM$port" --frames "$frames" >"$work/bench.out" ||
    fail "guidance_bench failed: $(cat "$work/bench.out" "$work/wine.log")"
tr -d '\r' <"$work/bench.out" | awk '$1 == "start" { print $2 }' >"$work/starts"
cpu=$(tr -d '\r' <"$work/bench.out" | grep '^frames ')

status=0
kill -TERM "$linesim_pid" 2>/dev/null
wait "$linesim_pid" || status=$?
linesim_pid=
((status == 0)) || fail "linesim ended with exit code $status: $(<"$work/linesim.err")"
summary=$(tail -n 1 "$work/linesim.out")
[[ $summary == "frames $frames malformed 0" ]] ||
    fail "sent $frames frames, linesim says \"$summary\": $(<"$work/linesim.err")"
(($(wc -l <"$work/starts") == frames)) || fail "guidance_bench printed no start time for each frame"

paste "$work/starts" "$work/arrivals" | awk '{ print ($2 - $1) / 1000 }' | sort -g |
    awk -v frames="$frames" '
        { latency[NR] = $1 }
        END {
            median = NR % 2 ? latency[(NR + 1) / 2] : (latency[NR / 2] + latency[NR / 2 + 1]) / 2
            printf "frames %d  showGuidance to last byte at linesim: min %.2f  median %.2f  max %.2f ms\n",
                frames, latency[1], median, latency[NR]
        }'
echo "$cpu"
