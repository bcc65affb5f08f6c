#!/usr/bin/env bash
# The real inspline.exe on the line rig with nothing booked: 17, 18, 19 and 20 seconds after
# its start the line controller receives "I", "5", "I", "5", and the LED screen goes blank.
# Usage: idle_cycle.sh INSPLINE_EXE UIDRIVER_EXE LINESIM, inside a Wine session.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/rig_test.sh" idle_cycle "$@"

rig_start "$root/tools/linesim/scenarios/car_passes.ini" "$base/rig"
rig_wait_for_command 5 40 2 || fail "no idle cycle within 40 s"
expect "the commands of the idle cycle" "I5I5" "$(rig_commands)"

# The program's clock starts after it was launched, by as much as its start-up takes.
mapfile -t stops < <(rig_received I)
mapfile -t starts < <(rig_received 5)
times=("${stops[0]}" "${starts[0]}" "${stops[1]}" "${starts[1]}")
echo "idle cycle at ${times[*]} s after the program was launched"
awk -v first="${times[0]}" 'BEGIN { exit !(first >= 17 && first <= 23) }' ||
    fail "the first \"I\" came ${times[0]} s after the launch, not 17 s after the start"
for i in 1 2 3; do
    awk -v a="${times[i - 1]}" -v b="${times[i]}" 'BEGIN { exit !(b - a >= 0.8 && b - a <= 1.3) }' ||
        fail "the idle cycle's steps are not a second apart: ${times[*]}"
done

# Both guidance lines are blank on the last frame.
sleep 1
last=$(find "$rig_dir/led" -name 'frame-*.txt' | sort | tail -n 1)
[[ -n $last ]] || fail "no LED frame"
if grep -q '#' "$last"; then
    fail "the LED screen is not blank after the idle cycle: $last"
fi
rig_stop
echo "idle_cycle: passed"
