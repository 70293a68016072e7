#!/usr/bin/env bash
# Times option 1 on a generated tokenized program of 65,000 lines (one
# statement a line), driven from a pipe as a whole process, against the
# emulator listing a part of it (the emulator holds at most 64 KB of program),
# scaled. The speed goals against the line probe are bench/goals.sh.
#
#   bench/run_expand.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
command -v pcbasic >/dev/null || { echo "run_expand.sh needs pcbasic" >&2; exit 2; }

LINES=65000
PART=900
RUNS=5
"$build/bench/tarnwick_generate_program" "$LINES" TEXT.BAS TOKEN.BAS
"$build/bench/tarnwick_generate_program" "$PART" PARTTEXT.BAS PART.BAS
"$build/bench/tarnwick_generate_program" 1 ONETEXT.BAS ONE.BAS

source "$root/bench/best_time.sh"

expand() { printf ' 1N%s\r\r\r\r' "$1" | "$build/tarnwick" >/dev/null; }

tarnwick=$(best_time expand TOKEN)
[ "$(wc -l < TEMPFILE.BAS)" = "$LINES" ] || { echo "option 1 wrote $(wc -l < TEMPFILE.BAS) lines" >&2; exit 1; }
# Its start-up (listing one line) counted once, its listing scaled.
emulator=$(best_time pcbasic --convert=A PART.BAS PART.TXT)
start_up=$(best_time pcbasic --convert=A ONE.BAS ONE.TXT)
scaled=$(echo "$start_up + ($emulator - $start_up) * $LINES / $PART" | bc -l)
printf 'option 1 on %d tokenized lines %.4f s; emulator listing %d lines %.3f s (start-up %.3f s), scaled to %d lines %.2f s: option 1 is %.0f times faster\n' \
    "$LINES" "$tarnwick" "$PART" "$emulator" "$start_up" "$LINES" "$scaled" "$(echo "$scaled / $tarnwick" | bc -l)"
