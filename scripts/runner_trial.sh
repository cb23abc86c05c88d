#!/usr/bin/env bash
# How often the runner autoplay, a player with a person's reaction time and drags of random length, wins:
# for each seed, a new player from a new store plays RUNS runs of the runner scene (the next track after a
# win, the same one after a loss); then the share of first runs won (a new player's first try at the
# first track) and of all runs, by track.
#
#   scripts/runner_trial.sh QUARROW [SEEDS] [RUNS]
#
# SEEDS is a count (default 100: seeds 1..100) or a list (1,5,9); RUNS defaults to 3. The seeds run
# QUARROW_JOBS at a time (default: the machine's cores).
set -euo pipefail
bin="$(realpath "$1")"
seeds="${2:-100}"
if [[ "$seeds" == *,* ]]; then seeds="${seeds//,/ }"; else seeds="$(seq 1 "$seeds")"; fi
runs="${3:-3}"
jobs="${QUARROW_JOBS:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

play() {
    local seed="$1"
    mkdir -p "$work/$seed"
    "$bin" --headless --scene runner --autoplay --runs "$runs" --seed "$seed" --store "$work/$seed/store.db" \
        --log "$work/$seed/game.log" --analytics "$work/$seed/analytics.jsonl" |
        grep '^runner: run ' | sed "s/^runner: /seed $seed: /" >"$work/$seed/runs.txt"
}
export -f play
export bin runs work
printf '%s\n' $seeds | xargs -P "$jobs" -I{} bash -c 'play {}'

for seed in $seeds; do cat "$work/$seed/runs.txt"; done >"$work/all.txt"
cat "$work/all.txt"
summary="$(awk '
    { won = ($0 ~ /: won,/); track = $0; sub(/^seed [0-9]+: run [0-9]+, /, "", track); sub(/:.*/, "", track)
      all++; wins += won; played[track]++; tw[track] += won
      if ($0 ~ /: run 1, /) { first++; firstWins += won } }
    END {
        printf "first runs won: %d of %d (%.0f%%)\n", firstWins, first, first ? 100 * firstWins / first : 0
        printf "all runs won: %d of %d (%.0f%%)\n", wins, all, all ? 100 * wins / all : 0
        for (t in played) printf "%s: %d of %d\n", t, tw[t], played[t]
    }' "$work/all.txt")"
head -2 <<<"$summary"
tail -n +3 <<<"$summary" | sort | sed 's/^/  /'
