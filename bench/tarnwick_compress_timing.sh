#!/usr/bin/env bash
# Times option 5 against option 1 as whole processes driven from a pipe, on a
# generated program of 65,000 lines that both passes read to the end, and
# shows how option 5 ends on the reader's benchmark program (its 16,000 jump
# targets fill the 500-slot reference table).
#
#   bench/tarnwick_compress_timing.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

LINES=65000
RUNS=5
"$build/bench/tarnwick_compress_generate" "$LINES" PROG.BAS

source "$root/bench/best_time.sh"

expand() { printf ' 1NPROG\r\r\r\r' | "$build/tarnwick" >/dev/null; }
compress() { printf ' 5NNPROG\r\r\r\r\r' | "$build/tarnwick" >/dev/null; }

option1=$(best_time expand)
option5=$(best_time compress)
printf '%s bytes, %d lines: option 1 %.4f s  option 5 %.4f s  ratio %.2f\n' "$(stat -c %s PROG.BAS)" "$LINES" \
    "$option1" "$option5" "$(echo "$option5 / $option1" | bc -l)"
printf 'TEMPFILE.BAS %s lines, TEMPCOMP.BAS %s lines, %s bytes\n' "$(wc -l < TEMPFILE.BAS)" \
    "$(wc -l < TEMPCOMP.BAS)" "$(stat -c %s TEMPCOMP.BAS)"

"$build/bench/tarnwick_generate_program" "$LINES" TEXT.BAS TOKEN.BAS
mv TEXT.BAS PROG.BAS
rm -f TEMPCOMP.BAS
printf ' 5NNPROG\r\r\r\r\r' | "$build/tarnwick" | grep -a -m1 -A2 'error - check logic or data' | tail -1 || true
printf 'reader benchmark program: TEMPFILE.BAS %s lines when option 5 stopped\n' "$(wc -l < TEMPFILE.BAS)"
