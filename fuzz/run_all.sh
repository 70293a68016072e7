#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each, all at once,
# the cores of the machine shared among them, with seeds from the test
# programs and the corpus. Builds the targets first (clang, -DFUZZ=ON).
# Prints the executions of each target and lists every finding; exits 1 when
# there is one.
#
#   fuzz/run_all.sh SECONDS [TARGET...]
#
# FUZZ_BUILD (default build-fuzz) is the build directory, FUZZ_WORK (default
# FUZZ_BUILD/fuzz-work) keeps each target's corpus, log and findings between
# runs, FUZZ_JOBS (default: the cores) is the number of processes in all.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run_all.sh SECONDS [TARGET...]}
shift
build=${FUZZ_BUILD:-build-fuzz}
work=${FUZZ_WORK:-$build/fuzz-work}
cores=${FUZZ_JOBS:-$(nproc)}

cmake -S . -B "$build" -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$cores" >/dev/null

targets=("$@")
if [ ${#targets[@]} = 0 ]; then
    for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
jobs=$(( cores / ${#targets[@]} ))
[ "$jobs" -ge 1 ] || jobs=1

# A session input is framed: key count, fault count, keys, faults, program.
# Its seeds are the corpus programs run through each option's questions.
session_seeds() {
    local dir=$1 n=0 keys
    mkdir -p "$dir"
    for program in tests/corpus/games/*.BAS tests/corpus/tokenized/*.BAS; do
        n=$((n + 1))
        [ $((n % 8)) = 0 ] || continue
        for keys in ' 1NPROG\r\r\r\r' ' 2PROG\r\r\r\r' ' 3PROG\r\r\r\r' ' 4PROG\r\r\r\r' \
                    ' 5YYPROG\r\r\r\r\r' ' 1YPROG\r\r\rX\x1b\r'; do
            local text
            text=$(printf "$keys" | wc -c)
            { printf "\\x$(printf %02x "$text")\\x04"; printf "$keys"
              printf '\x10\x00\x20\x01\x08\x0a\x30\x04'; cat "$program"; } \
                >"$dir/$(basename "$program" .BAS)-$(printf "$keys" | cut -c2-3 | tr -dc 0-9A-Z)"
        done
    done
}

seeds_of() {
    case $1 in
        tarnwick_session) session_seeds "$work/session-seeds"; echo "$work/session-seeds" ;;
        tarnwick_*) echo tests/corpus/games tests/corpus/tokenized ;;
        morvale_*) echo docs/examples ;;
    esac
}

for t in "${targets[@]}"; do
    mkdir -p "$work/$t/corpus" "$work/$t/findings"
    # shellcheck disable=SC2046
    "$build/fuzz/$t" -fork="$jobs" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -rss_limit_mb=2048 -artifact_prefix="$work/$t/findings/" \
        "$work/$t/corpus" $(seeds_of "$t") >"$work/$t/log" 2>&1 &
done
wait || true

found=0
for t in "${targets[@]}"; do
    # The fork mode's last progress line: "#N: cov: ... exec/s: ...".
    runs=$(grep -Eo '^#[0-9]+' "$work/$t/log" | tail -1 | tr -d '#')
    findings=$(find "$work/$t/findings" -type f | wc -l)
    printf '%-28s %12s executions  %d findings\n' "$t" "${runs:-0}" "$findings"
    if [ "$findings" != 0 ]; then
        found=1
        find "$work/$t/findings" -type f | sed 's/^/    /'
    fi
done
exit $found
