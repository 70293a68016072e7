#!/usr/bin/env bash
# Measures both programs against the speed goals with the shared yardstick: the
# line probe (probe_lines.cpp) and the workloads (workloads.py) of the shared
# bench directory, each ratio run as that directory's README gives it:
#   tarnwick option 1 on BIG.BAS (text) and on BIGT.BAS (tokenized) against
#     `probe_lines n 4096 BIG.BAS`;
#   option 2 against option 1 on XREF.BAS and on MANY.BAS (2.6 M references);
#   option 5 against option 1 on XREF.BAS and on BIG.BAS;
#   morvale on PLAIN.SBL and on BIG.SBL (/B) against `probe_lines 5u 4096` on
#     the same file.
# Each goal's two commands run interleaved in every round (the one measured
# against first), and the wall-time ratio is of the medians of the rounds. Beside
# it stands the ratio of instructions executed (callgrind, one run of each:
# steady on a busy machine, but blind to the system's own work, so higher than
# the wall-time ratio that the goal names), and the peak resident set of each
# command (one run under /usr/bin/time).
#
# Usage: bench/goals.sh [BUILD_DIR] [ROUNDS] [GOAL...]
#   BUILD_DIR    a RelWithDebInfo build (default: build)
#   ROUNDS       interleaved rounds of wall time, at least 5 (default: 7)
#   GOAL         names of the goals to run (default: all; see the list below)
# Environment:
#   SHARED_BENCH the shared bench directory (default: ../shared/bench beside the
#                repository's root)
#   WORKLOADS    where the workloads are kept between runs (default:
#                BUILD_DIR/workloads; workloads.py writes only what is missing)
#   MEASURE      time: wall time only; instructions: instructions only;
#                both (default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-7}
shift $(( $# > 2 ? 2 : $# ))
selected=("$@")
shared=$(cd "${SHARED_BENCH:-$root/../shared/bench}" && pwd)
workloads=${WORKLOADS:-$build/workloads}
measure=${MEASURE:-both}
case $measure in time|instructions|both) ;; *) echo "MEASURE is time, instructions or both" >&2; exit 2 ;; esac
[ "$rounds" -ge 5 ] || { echo "at least 5 rounds" >&2; exit 2; }

mkdir -p "$workloads"
python3 "$shared/workloads.py" "$workloads" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -O2 -o "$work/probe_lines" "$shared/probe_lines.cpp"
cd "$work"
for name in BIG.BAS BIGT.BAS XREF.BAS MANY.BAS BIG.SBL PLAIN.SBL; do ln -s "$workloads/$name" "$name"; done

# One command of a goal: a name and what it runs (in the work directory).
declare -A run_of
run_of[probe-n-big]="./probe_lines n 4096 BIG.BAS PROBE.OUT"
run_of[probe-5u-plain]="./probe_lines 5u 4096 PLAIN.SBL PROBE.OUT"
run_of[probe-5u-big]="./probe_lines 5u 4096 BIG.SBL PROBE.OUT"
run_of[option1-big]="keys ' 1NBIG\r\r\r\r'"
run_of[option1-bigt]="keys ' 1NBIGT\r\r\r\r'"
run_of[option1-xref]="keys ' 1NXREF\r\r\r\r'"
run_of[option1-many]="keys ' 1NMANY\r\r\r\r'"
run_of[option2-xref]="keys ' 2XREF\r\r\r\r'"
run_of[option2-many]="keys ' 2MANY\r\r\r\r'"
run_of[option5-xref]="keys ' 5NNXREF\r\r\r\r\r'"
run_of[option5-big]="keys ' 5NNBIG\r\r\r\r\r'"
# The large sources number past 65529 and end with status 1: expected here.
run_of[morvale-plain]="$build/morvale PLAIN/B,OUT"
run_of[morvale-big]="$build/morvale BIG/B,OUT"

# Goal: its name, what is measured, against what, and the most the ratio may be.
goals=(
    "expand-text option1-big probe-n-big 1.8"
    "expand-tokenized option1-bigt probe-n-big 2.0"
    "lines-xref option2-xref option1-xref 2.5"
    "lines-many option2-many option1-many 3"
    "compress-xref option5-xref option1-xref 2"
    "compress-big option5-big option1-big 2"
    "morvale-plain morvale-plain probe-5u-plain 1.3"
    "morvale-structured morvale-big probe-5u-big 3"
)

# tarnwick from the menu with keys on a pipe.
keys() { printf "$1" | "$build/tarnwick"; }

# Microseconds of one run of a command. The printer file, which a run appends
# to, is removed first, outside the time: a process of its own, rm costs about
# a millisecond, which is no part of the command measured.
wall_time() {
    local start end
    rm -f LPT1.PRN
    start=$(date +%s%N)
    eval "${run_of[$1]}" >/dev/null 2>&1 </dev/null || true
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

# Instructions of one run of a command under callgrind.
instructions() {
    local command=${run_of[$1]} tool="valgrind --tool=callgrind --callgrind-out-file=/dev/null"
    if [[ $command == keys* ]]; then
        eval "rm -f LPT1.PRN; printf ${command#keys } | $tool $build/tarnwick" >/dev/null 2>cg.log || true
    else
        $tool $command >/dev/null 2>cg.log </dev/null || true
    fi
    grep -m1 -o 'refs: *[0-9,]*' cg.log | tr -d ', ' | cut -d: -f2
}

# Peak resident set of one run of a command, in KB.
peak_kb() {
    local command=${run_of[$1]}
    if [[ $command == keys* ]]; then
        eval "rm -f LPT1.PRN; printf ${command#keys } | /usr/bin/time -f %M -o peak.txt $build/tarnwick" >/dev/null 2>&1 || true
    else
        /usr/bin/time -f %M -o peak.txt $command >/dev/null 2>&1 </dev/null || true
    fi
    tail -1 peak.txt
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wanted() {
    [ ${#selected[@]} -eq 0 ] && return 0
    local s
    for s in "${selected[@]}"; do [ "$s" = "$1" ] && return 0; done
    return 1
}

echo "rounds $rounds, $(uptime | sed 's/.*load/load/')"
printf '%-18s %-13s %-14s %10s %10s %6s  %13s %13s %6s  %7s  %s\n' goal measured against \
    "us" "us" time "instr" "instr" instr "peak KB" verdict
for goal in "${goals[@]}"; do
    read -r name measured against limit <<<"$goal"
    wanted "$name" || continue
    m_us=- a_us=- time_ratio=- m_ins=- a_ins=- ins_ratio=- verdict=
    if [ "$measure" != instructions ]; then
        : >measured.txt
        : >against.txt
        for _ in $(seq "$rounds"); do
            wall_time "$against" >>against.txt
            wall_time "$measured" >>measured.txt
        done
        m_us=$(median <measured.txt)
        a_us=$(median <against.txt)
        time_ratio=$(awk -v m="$m_us" -v a="$a_us" 'BEGIN { printf "%.2f", m / a }')
        verdict=$(awk -v r="$time_ratio" -v l="$limit" 'BEGIN { print (r <= l ? "met" : "NOT MET") }')
    fi
    if [ "$measure" != time ]; then
        m_ins=$(instructions "$measured")
        a_ins=$(instructions "$against")
        ins_ratio=$(awk -v m="$m_ins" -v a="$a_ins" 'BEGIN { printf "%.2f", m / a }')
    fi
    peak=$(peak_kb "$measured")
    [ "$peak" -le 32768 ] || verdict="$verdict, peak NOT MET"
    printf '%-18s %-13s %-14s %10s %10s %6s  %13s %13s %6s  %7s  %s\n' "$name" "$measured" "$against" \
        "$m_us" "$a_us" "$time_ratio" "$m_ins" "$a_ins" "$ins_ratio" "$peak" \
        "goal $limit${verdict:+ $verdict}"
done
