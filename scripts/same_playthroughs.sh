#!/usr/bin/env bash
# Checks that two builds of the game play the same: for every seed, a whole autoplay playthrough from a new
# store must print the same lines, dump the same state and leave the same stored values; and a run killed
# at a seeded moment of game time (as a crash would) must leave the same store, so that what is saved, and
# when, is unchanged. A build that only makes the game faster must pass it against the build before.
#
#   scripts/same_playthroughs.sh OLD_QUARROW NEW_QUARROW [SEEDS] [DATA_DIR]
#
# SEEDS is a count (default 20: seeds 1..20) or a list (1,5,9); DATA_DIR defaults to the checkout's
# data/. QUARROW_JOBS sets how many runs go at once (default 4). Exits 1 when anything differs, naming each difference.
set -euo pipefail
old="$(realpath "$1")"
new="$(realpath "$2")"
seeds="${3:-20}"
if [[ "$seeds" == *,* ]]; then seeds="${seeds//,/ }"; else seeds="$(seq 1 "$seeds")"; fi
data="$(realpath "${4:-$(dirname "$0")/../data}")"
jobs="${QUARROW_JOBS:-4}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: NAME BINARY SEED [extra options]; leaves NAME.out, NAME.json (whole runs) and NAME.rows.
run() {
    local name="$1" bin="$2" seed="$3"
    shift 3
    local dir="$work/$name"
    mkdir -p "$dir"
    # A killed run ends with SIGKILL on purpose.
    { (cd "$dir" && exec "$bin" --headless --autoplay --seed "$seed" --store store.db --data "$data" \
        --log game.log --analytics analytics.jsonl "$@" >out.txt 2>err.txt); } 2>/dev/null || true
    sqlite3 "$dir/store.db" "SELECT key, type, quote(value) FROM settings ORDER BY key" >"$dir/rows.txt"
}
export -f run
export work data

list="$work/runs.txt"
for seed in $seeds; do
    # A kill somewhere in the first twenty minutes of game time, different for each seed.
    kill="$(((seed * 7919) % 1200 + 30)).$((seed % 10))"
    for side in old new; do
        bin="$old"
        [ "$side" = new ] && bin="$new"
        echo "$side-$seed-whole $bin $seed --until complete --dump state.json" >>"$list"
        echo "$side-$seed-killed $bin $seed --until complete --kill-at $kill" >>"$list"
    done
done
xargs -P "$jobs" -L 1 bash -c 'run "$@"' _ <"$list"

status=0
for seed in $seeds; do
    for kind in whole killed; do
        for file in out.txt rows.txt analytics.jsonl; do
            [ "$kind" = killed ] && [ "$file" = out.txt ] && continue
            if ! cmp -s "$work/old-$seed-$kind/$file" "$work/new-$seed-$kind/$file"; then
                echo "seed $seed, $kind run: $file differs"
                diff "$work/old-$seed-$kind/$file" "$work/new-$seed-$kind/$file" | head -5
                status=1
            fi
        done
    done
    if ! cmp -s "$work/old-$seed-whole/state.json" "$work/new-$seed-whole/state.json"; then
        echo "seed $seed: the dumped state differs"
        status=1
    fi
    grep -q "ended at" "$work/old-$seed-whole/out.txt" || { echo "seed $seed: the old build did not finish"; status=1; }
done
[ "$status" = 0 ] && echo "seeds $(echo $seeds): the same playthroughs, dumps and stored values, whole and killed"
exit "$status"
