#!/usr/bin/env bash
# Times morvale against the line-numbering baseline on a generated plain source
# of at least 50 MB: whole processes, interleaved, several rounds.
# Usage: bench/run_translate.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/make_plain_source" "$work/BIG.SBL" 50
echo "source: $(stat -c %s "$work/BIG.SBL") bytes"

now() { date +%s%N; }
total_base=0
total_morvale=0
for round in $(seq "$rounds"); do
    t0=$(now)
    "$build/bench/line_number_baseline" "$work/BIG.SBL" "$work/BASE.BAS" >/dev/null
    t1=$(now)
    (cd "$work" && "$build/morvale" "BIG,BIG;" >/dev/null </dev/null)
    t2=$(now)
    base=$(( (t1 - t0) / 1000000 ))
    morvale=$(( (t2 - t1) / 1000000 ))
    total_base=$((total_base + base))
    total_morvale=$((total_morvale + morvale))
    echo "round $round: baseline ${base} ms, morvale ${morvale} ms"
done
awk -v b="$total_base" -v m="$total_morvale" -v r="$rounds" \
    'BEGIN { printf "mean: baseline %.0f ms, morvale %.0f ms, ratio %.2f\n", b / r, m / r, m / b }'
