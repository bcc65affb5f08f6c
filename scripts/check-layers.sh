#!/usr/bin/env bash
# The layers of the line program, lowest first, and what each folder may include: its own
# headers and those of the layers below it. An include that runs up is printed with its file
# and line, and the check fails. The archiver's utility shares nothing with the line program.
# Usage: bash scripts/check-layers.sh (from anywhere; it checks the tree it lives in)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A allowed=(
    [platform]="platform"
    [config]="platform config"
    [db]="platform config db"
    # The verdicts and decimal texts; of db/ they read only the row type (db/db_row.h) and link
    # nothing.
    [judgement]="platform config db judgement"
    [comm]="platform config comm"
    [line]="platform config line"
    [guidance]="platform config comm line guidance"
    # The windows, on top of the line; they reach the main window only through
    # line/line_window.h.
    [calibration]="platform config comm line calibration"
    [stations]="platform config db judgement comm line guidance calibration stations"
    [booking]="platform config db judgement comm line guidance calibration stations booking"
    # The inspection report of a stored test, judged by the line's own verdicts.
    [report]="platform config db judgement report"
    [core]="platform config db judgement comm line guidance stations booking calibration report core"
    [app]="platform config db judgement comm line guidance stations booking calibration report core app"
    [uninstall]="uninstall"
)

status=0
for folder in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        included=${text#*\"}
        included=${included%%\"*}
        top=${included%%/*}
        [[ $included == */* ]] || continue
        if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
            echo "$file:$line: $folder/ includes $included, which lies above it"
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done
if ((status == 0)); then
    echo "check-layers: every include runs down"
fi
exit "$status"
