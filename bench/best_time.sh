# Sourced by the timing scripts: best_time COMMAND... prints the best of RUNS
# wall-clock times of the command, in seconds (its output thrown away).
best_time() {
    local best=
    for _ in $(seq "$RUNS"); do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        best=$(echo "$end - $start" | bc -l | awk -v b="$best" '{ if (b == "" || $1 < b) print $1; else print b }')
    done
    echo "$best"
}
