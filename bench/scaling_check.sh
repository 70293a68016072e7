#!/usr/bin/env bash
# Checks that time grows in proportion to the input: for each series the
# inputs double in size, each is run ROUNDS times (the sizes interleaved within
# a round), and the median wall time, the peak resident memory and the growth
# factor against the size before are printed. Linear growth shows as a growth
# factor no larger than the size factor (within noise); a series whose factor
# passes 1.3 times the size factor at any step is marked SUPERLINEAR.
#   morvale procedures declared in name order and shuffled, 5,000 to 40,000;
#   morvale labels defined before and after their jumps, 5,000 to 40,000;
#   tarnwick option 2 on 65,000 lines, 100,000 to 3 million references.
# Usage: bench/scaling_check.sh [BUILD_DIR] [ROUNDS] [SERIES...]
#   SERIES: ordered shuffled labels-before labels-after option2 (default: all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
series=("$@")
[ ${#series[@]} -gt 0 ] || series=(ordered shuffled labels-before labels-after option2)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
time_tool=/usr/bin/time
[ -x "$time_tool" ] || time_tool=

morvale_sizes=(5000 10000 20000 40000)
option2_sizes=(100000 200000 400000 800000 1600000 3000000)

# Runs one input once in its own directory; appends "milliseconds peak_kb".
# morvale ends with status 1 here: thousands of procedures number past 65529.
run_one() {
    local kind=$1 size=$2 dir=$work/$1-$2 start end peak=0
    start=$(date +%s%N)
    if [ "$kind" = option2 ]; then
        if [ -n "$time_tool" ]; then
            printf ' 2PROG\r\r\r\r' | (cd "$dir" && "$time_tool" -f %M -o time.txt "$build/tarnwick" >/dev/null)
        else
            printf ' 2PROG\r\r\r\r' | (cd "$dir" && "$build/tarnwick" >/dev/null)
        fi
    elif [ -n "$time_tool" ]; then
        (cd "$dir" && "$time_tool" -f %M -o time.txt "$build/morvale" "PROG/B,PROG,PROG" >/dev/null </dev/null) || true
    else
        (cd "$dir" && "$build/morvale" "PROG/B,PROG,PROG" >/dev/null </dev/null) || true
    fi
    end=$(date +%s%N)
    [ -f "$dir/time.txt" ] && peak=$(tail -1 "$dir/time.txt")
    echo "$(( (end - start) / 1000000 )) $peak" >>"$dir/runs.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for kind in "${series[@]}"; do
    if [ "$kind" = option2 ]; then sizes=("${option2_sizes[@]}"); else sizes=("${morvale_sizes[@]}"); fi
    for size in "${sizes[@]}"; do
        dir=$work/$kind-$size
        mkdir -p "$dir"
        if [ "$kind" = option2 ]; then
            "$build/bench/tarnwick_xref_program" 65000 500 "$size" "$dir/PROG.BAS"
        else
            "$build/bench/make_scaling_source" "$dir/PROG.SBL" "$kind" "$size"
        fi
    done
    for _ in $(seq "$rounds"); do
        for size in "${sizes[@]}"; do run_one "$kind" "$size"; done
    done
    echo "$kind:"
    previous_size= previous_ms= verdict=linear
    for size in "${sizes[@]}"; do
        runs=$work/$kind-$size/runs.txt
        ms=$(cut -d' ' -f1 "$runs" | median)
        peak=$(cut -d' ' -f2 "$runs" | sort -n | tail -1)
        if [ -n "$previous_size" ]; then
            line=$(awk -v s="$size" -v ps="$previous_size" -v t="$ms" -v pt="$previous_ms" \
                'BEGIN { f = pt > 0 ? t / pt : 0; g = s / ps;
                         printf "size x%.2f  time x%.2f%s", g, f, (f > 1.3 * g ? "  (superlinear)" : "") }')
            case $line in *superlinear*) verdict=SUPERLINEAR ;; esac
        else
            line=
        fi
        printf '  %9d  %8s ms  peak %6d KB  %s\n' "$size" "$ms" "$peak" "$line"
        previous_size=$size previous_ms=$ms
    done
    echo "  growth: $verdict"
done
