#!/usr/bin/env bash
# Times option 1 on a generated program of 65,000 lines (one statement a line),
# text and tokenized, driven from a pipe as a whole process, against the line
# baseline on the same file, and the tokenized one against the emulator
# listing a part of it (the emulator holds at most 64 KB of program), scaled.
#
#   bench/run_expand.sh [BUILD_DIR]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

LINES=65000
PART=900
RUNS=5
"$build/bench/tarnwick_generate_program" "$LINES" TEXT.BAS TOKEN.BAS
"$build/bench/tarnwick_generate_program" "$PART" PARTTEXT.BAS PART.BAS
"$build/bench/tarnwick_generate_program" 1 ONETEXT.BAS ONE.BAS

source "$root/bench/best_time.sh"

expand() { printf ' 1N%s\r\r\r\r' "$1" | "$build/tarnwick" >/dev/null; }

report() {
    local form=$1 file=$2 mode=$3
    local baseline tarnwick
    baseline=$(best_time "$build/bench/tarnwick_line_baseline" "$file" BASELINE.OUT "$mode")
    tarnwick=$(best_time expand "${file%.BAS}")
    printf '%-9s %8s bytes  baseline %.4f s  option 1 %.4f s  ratio %.2f\n' "$form" \
        "$(stat -c %s "$file")" "$baseline" "$tarnwick" "$(echo "$tarnwick / $baseline" | bc -l)"
    [ "$(wc -l < TEMPFILE.BAS)" = "$LINES" ] || { echo "option 1 wrote $(wc -l < TEMPFILE.BAS) lines" >&2; exit 1; }
}

report text TEXT.BAS text
report tokenized TOKEN.BAS tokenized
tarnwick=$(best_time expand TOKEN)

if command -v pcbasic >/dev/null; then
    # Its start-up (listing one line) counted once, its listing scaled.
    emulator=$(best_time pcbasic --convert=A PART.BAS PART.TXT)
    start_up=$(best_time pcbasic --convert=A ONE.BAS ONE.TXT)
    scaled=$(echo "$start_up + ($emulator - $start_up) * $LINES / $PART" | bc -l)
    printf 'emulator  listing %d lines %.3f s (start-up %.3f s), scaled to %d lines %.2f s: option 1 is %.0f times faster\n' \
        "$PART" "$emulator" "$start_up" "$LINES" "$scaled" "$(echo "$scaled / $tarnwick" | bc -l)"
fi
