#!/bin/sh
# The bot's long soak: LEVELS levels (default 10,000) played by `hatchway autoplay`, each process
# playing levels 1 to 10 ten times in a row in one game (coins carry over), the processes with
# seeds 1, 2, 3, ... and at most JOBS (default 3) at once. Every level must end won; a level that
# ends with no outcome (the bot or the game stalled) is listed with its seed, and the script
# fails. The test suite plays one such process (Autoplay.TenRoundsInOneGame, a hundred levels).
# Usage: bench/bot-soak.sh [BUILD_DIR (default build/release)] [LEVELS] [JOBS]
set -eu
build="${1:-build/release}"
levels="${2:-10000}"
jobs="${3:-3}"
per=100
processes=$(( (levels + per - 1) / per ))
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
start=$(date +%s)
order=""
for round in 1 2 3 4 5 6 7 8 9 10; do order="$order 1 2 3 4 5 6 7 8 9 10"; done
seq 1 "$processes" | SDL_AUDIODRIVER=dummy xargs -P "$jobs" -I{} sh -c \
    "'$build/hatchway' autoplay $order --seed {} > '$out/{}.txt' 2>&1 || true"
won=0 stalled=0 lost=0
for f in "$out"/*.txt; do
    seed=$(basename "$f" .txt)
    w=$(grep -c ' won ' "$f" || true)
    s=$(grep -c 'no outcome' "$f" || true)
    l=$(grep -c ' lost ' "$f" || true)
    won=$((won + w)) stalled=$((stalled + s)) lost=$((lost + l))
    if [ "$s" -gt 0 ] || [ "$l" -gt 0 ]; then
        grep -n 'no outcome\| lost ' "$f" | sed "s/^/seed $seed, output line /"
    fi
done
echo "bot soak: $((won + stalled + lost)) levels: $won won, $lost lost, $stalled with no outcome"
echo "bot soak: $(( $(date +%s) - start )) s with $jobs processes at once"
[ "$stalled" -eq 0 ] && [ "$lost" -eq 0 ]
