#!/bin/sh
# Kills a writer of the real settings store 1,000 times at random moments and checks after each
# kill that every acknowledged write is in the file and that it opens clean (the test suite does
# the same 50 times). Usage: bench/store_kill.sh [BUILD_DIR] [ROUNDS]
set -eu
build="${1:-build/release}"
rounds="${2:-1000}"
start=$(date +%s)
HATCHWAY_KILL_ROUNDS="$rounds" "$build/hatchway_tests" \
    --gtest_filter='StoreTest.KilledAtRandomMomentsTheStoreKeepsEveryAcknowledgedWrite'
echo "store_kill: $rounds kills in $(( $(date +%s) - start )) s"
