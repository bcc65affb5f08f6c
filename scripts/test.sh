#!/usr/bin/env bash
# Builds everything and runs every test: the native tree, the native tree under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows programs under Wine.
# A failed build or test stage does not stop the others; the script fails if any did.
# The Wine tests mostly wait on the line's own pace, so the sanitizer and fuzz stages run beside
# them at the lowest priority, leaving the programs under test the processor they ask for.
set -uo pipefail

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cd "$INSPLINE_ROOT" || exit

summary=()
failed=()

# Runs one stage, times it and records the outcome.
stage() {
    local name=$1 start=$SECONDS status=0
    shift
    echo "=== $name"
    "$@" || status=$?
    local outcome=ok
    if ((status != 0)); then
        outcome="FAILED (exit $status)"
        failed+=("$name")
        echo "test.sh: stage $name failed" >&2
    fi
    summary+=("$(printf '%-24s %5ss  %s' "$name" $((SECONDS - start)) "$outcome")")
    return "$status"
}

skip() {
    summary+=("$(printf '%-24s %6s  skipped: %s' "$1" - "$2")")
}

print_summary() {
    echo "=== summary"
    printf '%s\n' "${summary[@]}"
}

build() {
    cmake --preset "$1" && cmake --build --preset "$1"
}

# The Wine tests two at a time, each end-to-end test in a Wine session and on a display of its
# own: they mostly wait on the line's pace.
win32_tests() {
    bash scripts/wine-slots.sh build/win32/wine-session.log \
        ctest --preset win32 --no-tests=error -j2 --resource-spec-file "$PWD/tests/wine-slots.json"
}

trap stop_wineserver EXIT

if ! stage setup setup_main; then
    print_summary
    exit 1
fi

stage layers bash scripts/check-layers.sh
stage format bash -c "git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror"

# Builds a preset and runs its tests.
build_and_test() {
    local preset=$1
    if ! stage "$preset build" build "$preset"; then
        skip "$preset tests" "its build failed"
        return
    fi
    if [[ $preset == win32 ]]; then
        stage "$preset tests" win32_tests
    elif [[ $preset == fuzz ]]; then
        stage "$preset tests" ctest --preset fuzz
    else
        stage "$preset tests" ctest --preset "$preset" --no-tests=error
    fi
}

# The sanitizer and fuzz stages, in the background: their output goes to a log, shown whole
# when they are done, and their summary lines and failures to files the main run reads back.
# renice reaches every process the stages start.
background_log=build/background-stages.log
background_outcome=build/background-stages
background_stages() {
    summary=()
    failed=()
    build_and_test native-sanitize
    build_and_test fuzz
    printf '%s\n' "${summary[@]}" >"$background_outcome.summary"
    printf '%s\n' "${failed[@]}" >"$background_outcome.failed"
}

# The background stages start once the native tree is built, before its tests: they take the
# longest, and the native tests leave the processor idle while they wait on their pseudo-terminals.
native_built=0
stage "native build" build native && native_built=1
mkdir -p build
rm -f "$background_outcome".*
(
    trap - EXIT # the Wine session is the main run's to end
    renice -n 19 -p "$BASHPID" >/dev/null
    background_stages
) >"$background_log" 2>&1 &
background_pid=$!
if ((native_built)); then
    stage "native tests" ctest --preset native --no-tests=error
else
    skip "native tests" "its build failed"
fi
build_and_test win32
echo "=== waiting for the sanitizer and fuzz stages"
wait "$background_pid"
cat "$background_log"
if [[ -f $background_outcome.summary ]]; then
    mapfile -t background_summary <"$background_outcome.summary"
    summary+=("${background_summary[@]}")
    while read -r stage_name; do
        [[ -n $stage_name ]] && failed+=("$stage_name")
    done <"$background_outcome.failed"
else
    summary+=("background stages: ended before their summary")
    failed+=("background stages")
fi

print_summary
if ((${#failed[@]} > 0)); then
    echo "test.sh: failed: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: all stages passed"
