#!/bin/sh
# Times option 2 (line-number cross reference) against option 1 (expand) on the
# worst-case program, whole process with piped keys.
# Usage: bench/tarnwick_xref_timing.sh BUILD_DIR
set -e
build=$(cd "${1:-build}" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$build/bench/tarnwick_xref_worst_case" "$dir/WORST.BAS"
cd "$dir"
for option in 1 2; do
    if [ "$option" = 1 ]; then keys=' 1NWORST\r\r\r\r'; else keys=' 2WORST\r\r\r\r'; fi
    start=$(date +%s.%N)
    printf "$keys" | "$build/tarnwick" > /dev/null
    end=$(date +%s.%N)
    echo "option $option: $(echo "$end - $start" | bc) s"
done
ls -l "$dir/LINENOS.XRF" "$dir/TEMPFILE.BAS" | awk '{print $5, $9}'
