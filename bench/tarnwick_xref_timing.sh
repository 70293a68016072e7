#!/bin/sh
# Times option 2 (line-number cross reference) against option 1 (expand) on the
# worst-case program, whole process with piped keys; the best of RUNS runs of
# each, since a busy machine only ever makes a run slower.
# Usage: bench/tarnwick_xref_timing.sh BUILD_DIR [RUNS]
set -e
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/tarnwick_xref_worst_case" "$dir/WORST.BAS"
cd "$dir"
for option in 1 2; do
    if [ "$option" = 1 ]; then keys=' 1NWORST\r\r\r\r'; else keys=' 2WORST\r\r\r\r'; fi
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(date +%s.%N)
        printf "$keys" | "$build/tarnwick" > /dev/null
        end=$(date +%s.%N)
        t=$(echo "$end - $start" | bc)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "option $option: $best s (best of $runs)"
    eval "best_$option=\$best"
done
echo "option 2 / option 1: $(echo "scale=2; $best_2 / $best_1" | bc)"
ls -l "$dir/LINENOS.XRF" "$dir/TEMPFILE.BAS" | awk '{print $5, $9}'
