#!/bin/sh
# The soak at length: ROUNDS levels (default 1,000) in one process, with a restless player's
# pauses, restarts and trips to the menu between them, on one SQLite store. Prints the resident
# memory and the heap in use after 100 levels and at the end, which must be within 1 MB of each
# other. Usage: bench/soak.sh [BUILD_DIR (default build/release)] [ROUNDS]
# Under the sanitizers (bench/soak.sh build/asan-ubsan 200) it also shows that nothing is used
# after it is freed and that nothing leaks; the heap is then the address checker's count of the
# bytes in use.
set -eu
build="${1:-build/release}"
rounds="${2:-1000}"
log="$(mktemp)"
# Without the address checker's quarantine of freed memory (256 MB by default), which fills over
# the first rounds and would hide whether the game's own memory stays flat.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=0:detect_leaks=1}"
start=$(date +%s)
SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen HATCHWAY_SOAK_ROUNDS="$rounds" \
    "$build/hatchway_tests" --gtest_filter='Soak.*' | tee "$log" | grep -v '^soak: round'
at=$(( rounds < 100 ? rounds : 100 ))
awk -v at="$at" -v rounds="$rounds" '/^soak: round/ {
        if ($3 == at - 1) { early = $9; earlyHeap = $12 }
        last = $9; lastHeap = $12; frames = $7
    }
    END {
        printf "soak: %d levels, %d frames\n", rounds, frames
        printf "soak: after %4d levels resident %6d kB, heap %6d kB\n", at, early, earlyHeap
        printf "soak: after %4d levels resident %6d kB, heap %6d kB (%+d kB, %+d kB)\n", rounds,
               last, lastHeap, last - early, lastHeap - earlyHeap
    }' "$log"
echo "soak: $(( $(date +%s) - start )) s"
rm -f "$log"
