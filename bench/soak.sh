#!/bin/sh
# The soak at length: ROUNDS levels (default 200) under the sanitizers, with the resident memory
# after the warm-up (the first tenth of the rounds) and at the end. Usage:
# bench/soak.sh [BUILD_DIR (default build/asan-ubsan)] [ROUNDS]
set -eu
build="${1:-build/asan-ubsan}"
rounds="${2:-200}"
log="$(mktemp)"
# Without the address checker's quarantine of freed memory (256 MB by default), which fills over
# the first rounds and would hide whether the game's own memory stays flat.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=0:detect_leaks=1}"
start=$(date +%s)
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen HATCHWAY_SOAK_ROUNDS="$rounds" \
    "$build/hatchway_tests" --gtest_filter='Soak.*' | tee "$log" | grep -v '^soak: round'
warm=$(( rounds / 10 ))
awk -v warm="$warm" '/^soak: round/ {
        if ($3 == warm) first = $9
        last = $9; frames = $7
    }
    END { printf "soak: %d frames; resident %d kB after warm-up, %d kB at the end (%+d kB)\n",
                 frames, first, last, last - first }' "$log"
echo "soak: $(( $(date +%s) - start )) s"
rm -f "$log"
