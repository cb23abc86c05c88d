#!/usr/bin/env bash
# How many times real time whole autoplay playthroughs run: for each seed, one playthrough from a new
# store (--until complete, 1/60 s frames), its game seconds over its wall seconds; then the median over
# the seeds and the wall time of all of them, one after the other.
#
#   scripts/playthrough_speed.sh QUARROW [SEEDS] [DATA_DIR] [STORE_FOLDER]
#
# SEEDS is a count (default 20: seeds 1..20) or a list (1,5,9); DATA_DIR defaults to the checkout's
# data/; the stores go to STORE_FOLDER (default: a new folder under the system's temporary folder), since
# the store's file system decides much of what a commit costs. A playthrough that has not completed after
# 7200 s of game time counts as ended there.
set -euo pipefail
bin="$(realpath "$1")"
seeds="${2:-20}"
if [[ "$seeds" == *,* ]]; then seeds="${seeds//,/ }"; else seeds="$(seq 1 "$seeds")"; fi
data="$(realpath "${3:-$(dirname "$0")/../data}")"
folder="${4:-}"
work="$(mktemp -d ${folder:+-p "$folder"})"
trap 'rm -rf "$work"' EXIT

ratios=()
total_start=$(date +%s.%N)
for seed in $seeds; do
    rm -f "$work"/store.db*
    start=$(date +%s.%N)
    line=$("$bin" --headless --autoplay --seed "$seed" --store "$work/store.db" --data "$data" \
        --log "$work/game.log" --analytics "$work/analytics.jsonl" --until complete --seconds 7200 |
        grep '^quarrow: ')
    end=$(date +%s.%N)
    game=$(sed -E 's/.*frames, ([0-9.]+) s of game time.*/\1/' <<<"$line")
    ratio=$(awk -v g="$game" -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", g / (b - a) }')
    printf 'seed %s: %s s of game time in %.2f s: %s times real time\n' "$seed" "$game" \
        "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$ratio"
    ratios+=("$ratio")
done
total_end=$(date +%s.%N)
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
printf 'median: %s times real time; all %d seeds: %.1f s wall\n' "$median" "${#ratios[@]}" \
    "$(awk -v a="$total_start" -v b="$total_end" 'BEGIN { print b - a }')"
