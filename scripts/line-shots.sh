# shellcheck shell=bash
# The station screenshots of the main job, for one inspection or each vehicle of a day:
# INSPLINE_SHOTS all (each station, the end of the test and the main window after it), end
# (the end and the main window) or none. Source scripts/line-rig.sh first.

# shots_wanted DEFAULT: what INSPLINE_SHOTS asks for, DEFAULT when it is unset.
shots_wanted() {
    local wanted=${INSPLINE_SHOTS:-$1}
    case $wanted in
    all | end | none) echo "$wanted" ;;
    *) fail "INSPLINE_SHOTS is all, end or none, not '$wanted'" ;;
    esac
}

# station_moments [N]: the moments worth a picture, as seconds on linesim's clock and a name:
# the side-slip plate while the axle crosses it, each axle settled on the weigher, each
# wheel's suspension run near its resonance, each end of braking; of a day, vehicle N's.
station_moments() {
    # shellcheck disable=SC2154 # rig_dir: set by rig_start
    awk -v vehicle="${1:-}" '
        vehicle != "" && ($2 == "vehicle" || $2 == "day") { inside = $2 == "vehicle" && $3 == vehicle }
        vehicle != "" && !inside { next }
        $2 != "recv" { next }
        $3 == "c" { print $1 + 0.8, "side-slip" }
        $3 == "W" { print $1 + 4, "weighing-axle" ++weighed }
        $3 == "a" || $3 == "b" { print $1 + 8, "suspension-wheel" ++wheels }
        $3 == "5" && $4 == "rollers" { rolling = 1 }
        $3 == "I" && rolling { rolling = 0; print $1, "braking-end" ++braked }' \
        "$rig_dir/transcript.txt"
}

# shots_due DIR [N]: takes each station picture that is due into DIR, once.
declare -A shots_taken=()
shots_due() {
    local dir=$1 at name now
    # shellcheck disable=SC2154 # rig_linesim_started: set by rig_start
    now=$(awk -v start="$rig_linesim_started" -v now="$(date +%s.%N)" \
        'BEGIN { print now - start }')
    while read -r at name; do
        [[ -z ${shots_taken[$dir/$name]:-} ]] || continue
        if awk -v at="$at" -v now="$now" 'BEGIN { exit !(now >= at) }'; then
            shots_taken[$dir/$name]=1
            rig_screenshot "${dir#"$rig_dir"/}/$name"
            echo "shots: ${dir#"$rig_dir"/}/$name.png"
        fi
    done < <(station_moments "${2:-}")
}
