#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, one after another, each on JOBS
# processes (libFuzzer's fork mode; all cores by default), with the dictionary
# of its program (fuzz/dict/) and seeded from its minimised corpus
# (fuzz/corpus/TARGET), the tests and the corpus. Builds build-fuzz with clang
# first. Corpora grow in build-fuzz/corpus/TARGET, findings go to
# build-fuzz/findings/, logs to build-fuzz/logs/; the log of a target that found
# something is kept beside its findings, with the report of the job that found
# it. Prints the executions of every target and exits 1 when a target found
# something.
#   fuzz/run_all.sh [SECONDS [JOBS [TARGET...]]]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-$(nproc)}
shift $(( $# < 2 ? $# : 2 ))

# target: seed files and folders (the tests' sources and programs, the corpus)
declare -A seeds=(
    [morvale_translate]="tests/morvale/programs docs/examples"
    [morvale_outputs]="tests/morvale/programs docs/examples"
    [morvale_includes]="tests/morvale/programs docs/examples"
    [morvale_faults]="tests/morvale/programs docs/examples"
    [tarnwick_detokenizer]="tests/corpus"
    [tarnwick_normaliser]="tests/corpus"
    [tarnwick_line_numbers]="tests/corpus"
    [tarnwick_data_names]="tests/corpus"
    [tarnwick_reserved_words]="tests/corpus"
    [tarnwick_compress]="tests/corpus"
    [tarnwick_session]="build-fuzz/seeds/tarnwick_session"
)
targets=("$@")
# By default every target of the table whose source is here.
[ ${#targets[@]} -gt 0 ] ||
    mapfile -t targets < <(for t in "${!seeds[@]}"; do [ -f "fuzz/$t.cpp" ] && echo "$t"; done | sort)

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DFUZZ=ON -DBUILD_TESTING=OFF -DWARNINGS_AS_ERRORS=ON >/dev/null || exit 1
cmake --build "$dir" -j "$jobs" --target "${targets[@]}" >"$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; exit 1; }
mkdir -p "$dir/logs" "$dir/findings"

# A tarnwick session input is framed: key count, fault count, keys, faults
# (two bytes each), program. Its seeds are corpus programs run through each
# option's questions, some with a few failures planned.
session_seeds() {
    local out=$dir/seeds/tarnwick_session n=0 keys program
    mkdir -p "$out"
    for program in tests/corpus/games/*.BAS tests/corpus/tokenized/*.BAS; do
        n=$((n + 1))
        [ $((n % 8)) = 0 ] || continue
        for keys in ' 1NPROG\r\r\r\r' ' 2PROG\r\r\r\r' ' 3PROG\r\r\r\r' ' 4PROG\r\r\r\r' \
                    ' 5YYPROG\r\r\r\r\r' ' 1YPROG\r\r\rX\x1b\r'; do
            local count
            count=$(printf "$keys" | wc -c)
            { printf "\\x$(printf %02x "$count")\\x04"; printf "$keys"
              printf '\x10\x00\x20\x01\x08\x0a\x30\x04'; cat "$program"; } \
                >"$out/$(basename "$program" .BAS)-${n}-$(printf "$keys" | cut -c2-3 | tr -dc 0-9A-Z)"
        done
    done
}
session_seeds

status=0
printf '%-24s %14s %s\n' target executions findings
for t in "${targets[@]}"; do
    mkdir -p "$dir/corpus/$t" "fuzz/corpus/$t"
    log="$dir/logs/$t.log"
    before=$(find "$dir/findings" -name "$t-*" | wc -l)
    # In fork mode the first folder is the corpus that grows; the seeds are read only.
    # shellcheck disable=SC2086
    "$dir/fuzz/$t" -fork="$jobs" -max_total_time="$seconds" -rss_limit_mb=4096 \
        -dict="fuzz/dict/${t%%_*}.dict" -artifact_prefix="$dir/findings/$t-" \
        "$dir/corpus/$t" "fuzz/corpus/$t" ${seeds[$t]:-} >"$log" 2>&1
    executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    # A job that stopped on a finding has its report copied into this log by
    # the fork-mode parent, which then deletes the job's own log.
    findings=$(( $(find "$dir/findings" -name "$t-*" | wc -l) - before ))
    if [ "$findings" -gt 0 ] || grep -qE '^==[0-9]+==ERROR|runtime error:|fuzz finding:' "$log"; then
        [ "$findings" -gt 0 ] || findings=1
        cp "$log" "$dir/findings/$t.log"
        status=1
    fi
    printf '%-24s %14s %s\n' "$t" "${executions:-0}" "$findings"
done
exit $status
