#!/usr/bin/env bash
# Times each command against the menu run of the same option, as whole
# processes (the menu driven from a pipe), on a generated program of 65,000
# lines with jumps to about 400 lines; the best of RUNS runs of each.
#
#   bench/tarnwick_command_timing.sh [BUILD_DIR] [RUNS]    (default: build, 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
RUNS=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$build/bench/tarnwick_compress_generate" 65000 PROG.BAS

source "$root/bench/best_time.sh"

menu() { rm -f LPT1.PRN; printf "$1" | "$build/tarnwick" >/dev/null; }
command() { "$build/tarnwick" "$@" -o OUT.BAS PROG; }

printf '%-9s %10s %10s %6s\n' job menu command ratio
jobs=(expand lines names words compress)
keys=(' 1NPROG\r\r\r\r' ' 2PROG\r\r\r\r' ' 3PROG\r\r\r\r' ' 4PROG\r\r\r\r' ' 5NNPROG\r\r\r\r\r')
for i in "${!jobs[@]}"; do
    m=$(best_time menu "${keys[$i]}")
    c=$(best_time command "${jobs[$i]}")
    printf '%-9s %9.4fs %9.4fs %6.2f\n' "${jobs[$i]}" "$m" "$c" "$(echo "$c / $m" | bc -l)"
done
