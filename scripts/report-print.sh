#!/usr/bin/env bash
# Prints an inspection report as a station PC would, with headless Chromium, to a PDF (A4 from
# the report's print styles), and draws its first page as a PNG picture.
# Usage: report-print.sh REPORT.html PDF [PNG]
set -euo pipefail

usage="usage: report-print.sh REPORT.html PDF [PNG]"
report=${1:?$usage}
pdf=${2:?$usage}
png=${3:-}

fail() {
    echo "report-print: $*" >&2
    exit 1
}

[[ -f $report ]] || fail "no report $report"
browser=$(command -v chromium || command -v chromium-browser) || fail "no Chromium installed"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT

rm -f "$pdf"
# The sandbox needs a user namespace that root and containers seldom have.
if ! timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$profile" --no-pdf-header-footer --print-to-pdf="$pdf" \
    "file://$(realpath "$report")" >"$profile/chromium.log" 2>&1 || [[ ! -s $pdf ]]; then
    fail "Chromium did not print $report: $(tail -n 5 "$profile/chromium.log")"
fi
if [[ -n $png ]]; then
    pdftoppm -png -r 150 -f 1 -l 1 -singlefile "$pdf" "${png%.png}" || fail "cannot draw $pdf"
fi
