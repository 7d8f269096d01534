#!/usr/bin/env bash
# Times the CI command on a clone: runs `CI=true bash .ci/run` in CLONE pinned to the processors
# CPUS names (two by default) and prints the seconds since the start at every stage line, then
# the total and the exit status. Measures; never fails on a time.
#   git clone <repo> /tmp/ci && [CCACHE_DISABLE=1] [CPUS=12,13] bench/ci-stages.sh /tmp/ci
set -uo pipefail
cd "${1:?usage: bench/ci-stages.sh CLONE}"
start=$(date +%s)
CI=true taskset -c "${CPUS:-12,13}" bash .ci/run 2>&1 | while IFS= read -r line; do
    case "$line" in
    "=="* | "fuzz:"* | *"tests passed"* | *"Total Test time"*)
        echo "$(($(date +%s) - start)) $line"
        ;;
    esac
done
echo "$(($(date +%s) - start)) end, status ${PIPESTATUS[0]}"
