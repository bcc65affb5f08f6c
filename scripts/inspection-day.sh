#!/usr/bin/env bash
# A day on the line rig, as run.sh plays it with INSPLINE_DAY: one start of inspline.exe and
# of linesim --day, and each vehicle of the day file booked through the booking window as the
# operator does, once the main window is back from the vehicle before. After each vehicle it
# prints a line (plate, items, verdict, minutes on the line, the check of its stored rows by
# scripts/inspection_results.py against its part of the transcript); at the end the day's
# results as one table. A vehicle whose check fails, or that the tester gives up, does not
# stop the day; the exit status tells whether every check passed.
# OUTDIR gets the transcript, the database, the settings and logs, day/ (each vehicle's
# scenario as the day's line plays it, and day.txt) and vehicles/NN/ (the report the program
# wrote at the vehicle's end, the check's table, its screenshots).
# Usage: inspection-day.sh OUTDIR, with INSPLINE_EXE, UIDRIVER_EXE, LINESIM and INSPLINE_DAY
# (a day file) set, inside a Wine session. INSPLINE_SAMPLE as for inspection.sh;
# INSPLINE_SHOTS: all (each station), end (default: the end of each test and the main window
# after it) or none; INSPLINE_DAY_UNIQUE=1 puts the vehicle's number in front of each plate;
# INSPLINE_DAY_FIGURES=FILE appends a line of the program's figures after each vehicle.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

outdir=${1:?usage: inspection-day.sh OUTDIR}
: "${INSPLINE_EXE:?}" "${UIDRIVER_EXE:?}" "${LINESIM:?}" "${INSPLINE_DAY:?}"

fail() {
    echo "day: $*" >&2
    exit 1
}

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-rig.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-inspection.sh"
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/line-shots.sh"

case ${INSPLINE_SAMPLE:-zh} in
zh) sample=control-zh.ini encoding=gb2312 ;;
en) sample=control.ini encoding=latin1 ;;
*) fail "INSPLINE_SAMPLE is zh or en, not '$INSPLINE_SAMPLE'" ;;
esac
shots=$(shots_wanted end)

line_day() {
    python3 "$INSPLINE_ROOT/scripts/line_day.py" "$@"
}

led_dir=
day_cleanup() {
    rig_cleanup
    [[ -z $led_dir ]] || rm -rf "$led_dir"
}
trap day_cleanup EXIT

mkdir -p "$outdir/vehicles"
export RIG_SETTINGS=$outdir/control.ini
inspection_settings "$INSPLINE_ROOT/samples/$sample" "$outdir/results.db" "$RIG_SETTINGS"
end_text=$(prompt_text 8 "$RIG_SETTINGS" "$encoding")

unique=()
[[ ${INSPLINE_DAY_UNIQUE:-0} == 1 ]] && unique=(--unique-plates)
mkdir -p "$outdir/day"
line_day prepare "$INSPLINE_DAY" "$outdir/day" "${unique[@]}" >"$outdir/day/vehicles.tsv" ||
    fail "cannot play the day $INSPLINE_DAY"
files=() names=() plates=()
while IFS=$'\t' read -r number file name plate; do
    files[number]=$file names[number]=$name plates[number]=$plate
done <"$outdir/day/vehicles.tsv"
day_size=${#files[@]}
echo "day: $day_size vehicles from ${INSPLINE_DAY#"$INSPLINE_ROOT"/}, settings from" \
    "samples/$sample, on the stands of ${names[1]##*/}; screenshots: $shots"

export RIG_DAY=$outdir/day/day.txt
if [[ $shots != all ]]; then
    led_dir=$(mktemp -d)
    export RIG_LED=$led_dir
fi
rig_start "${files[1]}" "$outdir"
"$LINESIM" --registry --scenario "${files[1]}" >"$outdir/registry.txt" ||
    fail "cannot read the registry values of ${files[1]}"
[[ $shots == none ]] || rig_screenshot title

# The reports the program has written so far, one per test that ended.
reports_written() {
    find "$rig_dir/settings/reports" -name '*.html' 2>/dev/null | wc -l
}

# The report of the test that ended last.
latest_report() {
    find "$rig_dir/settings/reports" -name '*.html' -printf '%T@ %p\n' | sort -n |
        tail -n 1 | cut -d' ' -f2-
}

# What the operator booked, as words.
items_of() {
    local plate axles side_slip service_axles park_axles suspension items=()
    eval "$(inspection_results booking "$1")" || fail "cannot read the booking of $1"
    ((side_slip)) && items+=("side slip")
    items+=("weighing $axles axles")
    ((suspension)) && items+=(suspension)
    [[ -n $service_axles ]] && items+=("service brake ${service_axles// /+}")
    [[ -n $park_axles ]] && items+=("park brake ${park_axles// /+}")
    local IFS=, joined
    joined=${items[*]}
    echo "${joined//,/, }"
}

# Waits until vehicle N's test has ended (its report is written and the main window is back),
# taking the screenshots asked for on the way into DIR.
vehicle_ends() {
    local number=$1 dir=$2 deadline=$((SECONDS + 900)) left_end=0 ended=0 caption
    until (($(reports_written) >= number)); do
        ((SECONDS < deadline)) ||
            fail "vehicle $number did not end within 900 s: $(rig_commands); boxes: $(ui boxes)"
        if [[ $shots != none ]] && ((!ended)); then
            caption=$(ui get bform.Label1 caption) || caption=
            # The brake window keeps the end text of the vehicle before until this one's
            # guidance replaces it.
            if [[ $caption != "$end_text" ]]; then
                left_end=1
            elif ((left_end)); then
                ended=1
                rig_screenshot "${dir#"$rig_dir"/}/end-of-test"
            fi
        fi
        [[ $shots != all ]] || shots_due "$dir" "$number"
        sleep 2
    done
    ui_asks wait --timeout 60000 MainForm visible 1 ||
        fail "the main window did not come back after vehicle $number: $(ui boxes)"
    [[ $shots == none ]] || rig_screenshot "${dir#"$rig_dir"/}/main-window"
}

# One line of figures after each vehicle: the program's own as Windows reports them
# (uidriver figures; their notes go to the figures' file name with "-notes" after it), its
# results journal and its logs in bytes, and as Linux sees its process: anonymous resident
# memory and open files.
sample_figures() {
    local number=$1 name value note journal=0 logs log line
    line="vehicle=$number"
    ui figures >"$outdir/figures-now.txt" || fail "uidriver figures failed"
    while IFS=$'\t' read -r name value note; do
        [[ $name == process ]] && continue
        line+=" $name=$value"
        [[ -z $note ]] || echo "vehicle $number: $name: $note" >>"$INSPLINE_DAY_FIGURES-notes"
    done <"$outdir/figures-now.txt"
    rm "$outdir/figures-now.txt"
    [[ -f $rig_dir/settings/results.journal ]] &&
        journal=$(stat -c %s "$rig_dir/settings/results.journal")
    # The session's wine.log is in the folder when run.sh or the bench runs the day.
    logs=0
    for log in "$out/inspline.log" "$outdir/wine.log"; do
        if [[ -f $log ]]; then
            logs=$((logs + $(stat -c %s "$log")))
        fi
    done
    line+=" journal_bytes=$journal log_bytes=$logs"
    # shellcheck disable=SC2154 # inspline_pid: set by start_inspline
    line+=" linux_rss_anon=$(awk '/^RssAnon:/ { print $2 * 1024 }' "/proc/$inspline_pid/status")"
    line+=" linux_open_files=$(find "/proc/$inspline_pid/fd" -mindepth 1 | wc -l)"
    echo "$line" >>"$INSPLINE_DAY_FIGURES"
}

failed_checks=0
for ((number = 1; number <= day_size; number++)); do
    dir=$outdir/vehicles/$(printf %02d "$number")
    mkdir -p "$dir"
    book_scenario "${files[number]}"
    started=$(date +%s)
    vehicle_ends "$number" "$dir"
    minutes=$(awk -v s="$(($(date +%s) - started))" 'BEGIN { printf "%.1f", s / 60 }')
    report=$(latest_report)
    cp "$report" "$dir/report.html"
    verdict=$(line_day verdict "$dir/report.html") || verdict="no verdict"
    if inspection_results check --vehicle "$number" "${files[number]}" \
        "$rig_dir/transcript.txt" "$outdir/results.db" "$outdir/registry.txt" \
        "$RIG_SETTINGS" >"$dir/check.txt" 2>&1; then
        checked="check passed"
    else
        checked="CHECK FAILED: $(tail -n 1 "$dir/check.txt") (vehicles/${dir##*/}/check.txt)"
        failed_checks=$((failed_checks + 1))
    fi
    echo "day: vehicle $number ${plates[number]} (${names[number]##*/}): $(items_of "${files[number]}");" \
        "$verdict; $minutes min on the line; $checked"
    [[ -z ${INSPLINE_DAY_FIGURES:-} ]] || sample_figures "$number"
done

echo "day: the stored results of the day's vehicles"
line_day table "$outdir/results.db" "${plates[@]}" || fail "cannot read the stored results"
rig_stop
echo "day: the board received $(grep -c ' recv ' "$rig_dir/transcript.txt") commands;" \
    "$(tail -n 2 "$outdir/linesim.out" | head -n 1)"
sealed="$day_size seals of line 1 (seals 1 to $day_size)"
((day_size > 1)) || sealed="1 seal of line 1 (seal 1)"
seals_hold "Driver=SQLite3;Database=$outdir/results.db" "checked $sealed, all tests: all hold" ||
    fail "the seals of the day's tests do not hold"
echo "day: every test of the day is sealed, and the seals hold"
((failed_checks == 0)) || fail "$failed_checks of $day_size vehicles failed their check"
echo "day: every vehicle's stored rows passed their check"
