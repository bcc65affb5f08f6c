#!/usr/bin/env bash
# The rooms of the line program, lowest layer first, and what each folder may include: a folder
# name allows every header of that folder, a path one header only. An include that is not
# allowed is printed with its file and line, and the check fails. The archiver's utility shares
# nothing with the line program.
# Usage: bash scripts/check-layers.sh (from anywhere; it checks the tree it lives in)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

declare -A allowed=(
    [platform]="platform"
    [config]="platform config"
    [db]="platform config db"
    # The verdicts; of db/ they read only the row type, and link nothing of it.
    [judgement]="platform config judgement db/db_row.h"
    [comm]="platform config comm"
    [line]="platform config line"
    [guidance]="platform config comm line guidance"
    # The windows reach the main window only through line/line_window.h.
    [calibration]="platform config comm line calibration"
    # The stations reach the line only through their seat: of the transport they read the
    # board's line format and scaling, of db/ only the data they hand on; no window, no
    # connection, no database access, no services.
    [stations]="config judgement line stations comm/line_controller.h db/db_row.h db/station_results.h"
    # The station windows show what the stations' views say.
    [station_windows]="platform config line station_windows stations/station_views.h"
    [booking]="platform config db comm line booking"
    # The inspection report of a stored test, judged by the line's own verdicts.
    [report]="platform config db judgement report"
    [core]="platform config db judgement comm line guidance calibration stations station_windows booking report core"
    [app]="platform config db judgement comm line guidance calibration stations station_windows booking report core app"
    [uninstall]="uninstall"
)

status=0
for folder in "${!allowed[@]}"; do
    [[ -d $folder ]] || continue
    while IFS=: read -r file line text; do
        included=${text#*\"}
        included=${included%%\"*}
        top=${included%%/*}
        [[ $included == */* ]] || continue
        if [[ " ${allowed[$folder]} " != *" $top "* && " ${allowed[$folder]} " != *" $included "* ]]; then
            echo "$file:$line: $folder/ includes $included, which is not in its reach"
            status=1
        fi
    done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' "$folder" || true)
done
if ((status == 0)); then
    echo "check-layers: every include stays in its folder's reach"
fi
exit "$status"
