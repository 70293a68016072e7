#!/usr/bin/env bash
# Re-runs every `ok` row of answers.tsv twice in the emulator and reports rows whose two
# runs differ, time out, or leave answers over that get typed at the Ok prompt after the
# program has ended (those would edit the program in direct mode).
#
#   tests/corpus/check_answers.sh [FILE.BAS ...]
#
# With no arguments every ok row is checked. JOBS (default 4) runs that many rows at once;
# TIMEOUT (default 20) caps each run in seconds. Exit status 1 when any row fails.
set -u
here=$(cd "$(dirname "$0")" && pwd)
export GAMES="$here/games" TIMEOUT="${TIMEOUT:-20}"
command -v pcbasic >/dev/null || { echo "pcbasic not found" >&2; exit 2; }

check_row() {
    local file=$1 answers=$2 dir keys status=0 start elapsed
    dir=$(mktemp -d)
    cp "$GAMES/$file" "$dir/"
    keys="RUN \"$file\""$'\r\n'
    if [ -n "$answers" ]; then
        local rest=$answers
        while [[ $rest == *'|'* ]]; do keys+="${rest%%|*}"$'\r\n'; rest=${rest#*|}; done
        keys+="$rest"$'\r\n'
    fi
    keys+="SYSTEM"$'\r\n'
    start=$EPOCHREALTIME
    (cd "$dir" && printf '%s' "$keys" | timeout "$TIMEOUT" pcbasic --interface=none >"$dir/one" 2>/dev/null)
    [ $? -eq 124 ] && { echo "TIMEOUT  $file"; status=1; }
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{print b-a}')
    (cd "$dir" && printf '%s' "$keys" | timeout "$TIMEOUT" pcbasic --interface=none >"$dir/two" 2>/dev/null)
    cmp -s "$dir/one" "$dir/two" || { echo "DIFFERS  $file"; status=1; }
    # Everything after the first Ok prompt must be nothing but the closing SYSTEM line.
    if LC_ALL=C awk 'BEGIN{ok=0; bad=0}
            { sub(/\r$/, "") }
            ok && $0 != "" && $0 != "SYSTEM" { bad=1 }
            $0 == "Ok\377" && !ok && NR > 1 { ok=1 }
            END{ exit bad ? 0 : 1 }' "$dir/one"; then
        echo "LEFTOVER $file (answers typed at the Ok prompt)"; status=1
    fi
    [ $status -eq 0 ] && printf 'ok       %s %.2fs\n' "$file" "$elapsed"
    rm -rf "$dir"
    return $status
}
export -f check_row

report=$(mktemp)
tail -n +2 "$here/answers.tsv" |
    awk -F'\t' -v only="$*" '
        BEGIN { n = split(only, w, " "); for (i = 1; i <= n; i++) want[w[i]] = 1 }
        $3 == "ok" && (n == 0 || ($1 in want)) { printf "%s\t%s\n", $1, $2 }' |
    tr '\t\n' '\0\0' |
    xargs -0 -n 2 -P "${JOBS:-4}" bash -c 'check_row "$0" "$1"' >"$report"
cat "$report"
failed=$(grep -vc '^ok ' "$report")
rm -f "$report"
echo "$failed failing row(s)"
[ "$failed" -eq 0 ]
