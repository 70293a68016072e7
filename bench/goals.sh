#!/usr/bin/env bash
# Measures both programs against their yardsticks, every command of a goal in
# each round one after the other (interleaved), and prints the median of the
# rounds and the ratio of the medians:
#   morvale on plain lines (50 MB) and on structured source (21 MB) against
#     the line-numbering probe on the same file;
#   tarnwick option 1 on 65,000 lines, text and tokenized, against the probe;
#   option 2 against option 1 on 65,000 lines with 500 targets and 220,000
#     references, and with 2.6 million references (40-target ON GOTO lists);
#   option 5 against option 1 on the compress benchmark program.
# With MEASURE=instructions each command runs once under callgrind and the
# ratios are of instructions executed (steady on a busy machine; system calls
# count only their user-space side).
# Usage: bench/goals.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-7}
measure=${MEASURE:-time}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
bench=$build/bench

"$bench/make_plain_source" PLAIN.SBL 50
"$bench/make_structured_source" BIG.SBL 20
"$bench/tarnwick_generate_program" 65000 TEXT.BAS TOKEN.BAS
"$bench/tarnwick_xref_program" 65000 500 220000 XREF.BAS
"$bench/tarnwick_xref_program" 65000 500 2600000 WIDE.BAS
"$bench/tarnwick_compress_generate" 65000 COMP.BAS

# One command of a goal: a name and what it runs (from the work directory).
declare -A run_of
run_of[probe-plain]="$bench/line_number_baseline PLAIN.SBL PROBE.BAS"
run_of[morvale-plain]="$build/morvale PLAIN,PLAIN;"
run_of[probe-structured]="$bench/line_number_baseline BIG.SBL PROBE.BAS"
run_of[morvale-structured]="$build/morvale BIG/B,BIG,BIG"
run_of[probe-text]="$bench/tarnwick_line_baseline TEXT.BAS PROBE.OUT text"
run_of[option1-text]="keys ' 1NTEXT\r\r\r\r'"
run_of[probe-tokenized]="$bench/tarnwick_line_baseline TOKEN.BAS PROBE.OUT tokenized"
run_of[option1-tokenized]="keys ' 1NTOKEN\r\r\r\r'"
run_of[option1-xref]="keys ' 1NXREF\r\r\r\r'"
run_of[option2-xref]="keys ' 2XREF\r\r\r\r'"
run_of[option1-wide]="keys ' 1NWIDE\r\r\r\r'"
run_of[option2-wide]="keys ' 2WIDE\r\r\r\r'"
run_of[option1-comp]="keys ' 1NCOMP\r\r\r\r'"
run_of[option5-comp]="keys ' 5NNCOMP\r\r\r\r\r'"

# Goal: what is measured, against what, and the most the ratio may be.
goals=(
    "morvale-plain probe-plain 1.3"
    "morvale-structured probe-structured 3"
    "option1-text probe-text 1.8"
    "option1-tokenized probe-tokenized 1.8"
    "option2-xref option1-xref 2.5"
    "option2-wide option1-wide 3"
    "option5-comp option1-comp 2"
)

# tarnwick with keys on a pipe; the printer file is emptied first, as it is
# appended to.
keys() { rm -f LPT1.PRN; printf "$1" | "$build/tarnwick"; }

run_command() {
    local command=${run_of[$1]}
    if [ "$measure" = instructions ]; then
        if [[ $command == keys* ]]; then
            eval "rm -f LPT1.PRN; printf ${command#keys } | valgrind --tool=callgrind --callgrind-out-file=cg.out $build/tarnwick" >/dev/null 2>cg.log || true
        else
            valgrind --tool=callgrind --callgrind-out-file=cg.out $command >/dev/null 2>cg.log </dev/null || true
        fi
        grep -m1 -o 'refs: *[0-9,]*' cg.log | tr -d ', ' | cut -d: -f2
    else
        local start end
        start=$(date +%s%N)
        # A status of 1 (diagnostics: a large source numbers past 65529) is not a failure here.
        eval "$command" >/dev/null 2>&1 </dev/null || true
        end=$(date +%s%N)
        echo $(( (end - start) / 1000 ))
    fi
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

[ "$measure" = instructions ] && rounds=1
unit=$([ "$measure" = instructions ] && echo instructions || echo "us (median of $rounds)")
for goal in "${goals[@]}"; do
    read -r measured against limit <<<"$goal"
    : >"$measured.txt"
    : >"$against.txt"
    for _ in $(seq "$rounds"); do
        run_command "$against" >>"$against.txt"
        run_command "$measured" >>"$measured.txt"
    done
    m=$(median <"$measured.txt")
    a=$(median <"$against.txt")
    awk -v n="$measured" -v an="$against" -v m="$m" -v a="$a" -v l="$limit" -v u="$unit" \
        'BEGIN { r = m / a; printf "%-20s %12d  %-18s %12d  %s  ratio %.2f (at most %s) %s\n",
                 n, m, an, a, u, r, l, (r <= l ? "met" : "NOT MET") }'
done
