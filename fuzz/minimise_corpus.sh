#!/usr/bin/env bash
# Replaces the corpus kept in the repository (fuzz/corpus/TARGET) by the
# smallest set of inputs that covers what it and the corpus grown by
# fuzz/run_all.sh (build-fuzz/corpus/TARGET) cover together, inputs of at most
# MAX_LEN bytes (400 unless given), so that the kept corpus stays small: a few
# hundred KB for all the targets together.
#   fuzz/minimise_corpus.sh TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-fuzz
max_len=${MAX_LEN:-400}
for t in "$@"; do
    merged=$(mktemp -d) small=$(mktemp -d)
    mkdir -p "fuzz/corpus/$t" "$dir/corpus/$t"
    # The merge keeps long inputs whole: they are left out before it.
    find "fuzz/corpus/$t" "$dir/corpus/$t" -type f -size -"$((max_len + 1))"c -exec cp -f {} "$small"/ \;
    "$dir/fuzz/$t" -merge=1 -rss_limit_mb=4096 "$merged" "$small" >"$dir/logs/$t.merge.log" 2>&1
    rm -rf "fuzz/corpus/$t" "$small"
    mv "$merged" "fuzz/corpus/$t"
    chmod 755 "fuzz/corpus/$t"
    printf '%-24s %5d files %7d bytes\n' "$t" "$(ls "fuzz/corpus/$t" | wc -l)" "$(cat "fuzz/corpus/$t"/* | wc -c)"
done
