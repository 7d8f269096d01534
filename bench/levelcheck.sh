#!/usr/bin/env bash
# Times the level checker's two CI steps on a release build: the build's whole-graph run (par,
# statistics and hints of every level) and the levels stage (scripts/check-levels), each with one
# worker and with one per processor. Pin it to choose the processors. Measures; never fails on a
# time (a failing check is printed).
#   [taskset -c 0,1] bench/levelcheck.sh        (after cmake --build --preset release)
set -uo pipefail
cd "$(dirname "$0")/.."
build=build/release
export QV_ASSETS="$PWD/assets"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
seconds() {
    local start end
    start=$(date +%s.%N)
    if ! "$@" >"$out/log" 2>&1; then
        echo "failed: $*" >&2
        tail -n 3 "$out/log" >&2
    fi
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
echo "processors: $(nproc)"
for jobs in 1 "$(nproc)"; do
    echo "whole-graph run, $jobs worker(s): $(seconds "$build/tools/levelcheck" --jobs "$jobs" \
        --par "$out/par.json" --stats "$out/stats.json" --hints "$out/hints") s"
done
for jobs in 1 "$(nproc)"; do
    echo "levels stage, $jobs worker(s): $(LEVELCHECK_JOBS=$jobs seconds scripts/check-levels) s"
done
