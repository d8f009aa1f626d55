#!/usr/bin/env bash
# velkinctl's macro folder commands against the plain cost of reading the folder.
#
#   bench/macros/run.sh [BUILD_DIR] [MACROS] [PAIRS]     (build/release, 2000, 15)
#
# A data folder gets MACROS macro files (copies of one made with velkinctl). The floor (A) is
# reading every file of the folder once (cat); B is `velkinctl macros list`. A and B run pair
# by pair; the medians of their wall and CPU times (perf's task-clock) and of the pair ratios
# are printed, for 20 macros and for MACROS. The target: what the MACROS macros add to the
# command (its CPU time over the one with 20) is at most 2 times reading the folder. Also
# printed: how many macro files one `macros new` opens (strace; the folder is read once).
set -euo pipefail

cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build/release}
N=${2:-2000}
PAIRS=${3:-15}
CTL="$BUILD_DIR/bin/velkinctl"
[[ -x $CTL ]] || { echo "missing $CTL" >&2; exit 2; }
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

ctl() { "$CTL" --program-dir "$BUILD_DIR/bin" --data-dir "$1" "${@:2}"; }

# A data folder with n macros; prints its Mac folder.
make_folder() {
    local dir="$DATA/d$1" i
    mkdir -p "$dir"
    ctl "$dir" macros new seed >/dev/null
    local mac
    mac=$(dirname "$(find "$dir" -name 'seed.mcf' | head -n 1)")
    for ((i = 1; i < $1; i++)); do cp "$mac/seed.mcf" "$mac/m$i.mcf"; done
    echo "$dir $mac"
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'
}
# "<wall ms> <cpu ms>" of a command (perf's task-clock: the CPU time of the process and its
# children, which the machine's other load changes far less than the wall clock).
timed() {
    local t0 t1 cpu
    t0=$(date +%s%N)
    cpu=$(perf stat -x, -e task-clock -o "$DATA/perf" "$@" >/dev/null 2>&1 && awk -F, '/task-clock/ { print $1 }' "$DATA/perf")
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" -v c="$cpu" 'BEGIN { printf "%.3f %.3f\n", (b - a) / 1e6, c }'
}

measure() {
    local n=$1 dir mac i
    read -r dir mac < <(make_folder "$n")
    ctl "$dir" macros list >/dev/null # warms the page cache (and the index)
    : >"$DATA/pairs"
    for ((i = 0; i < PAIRS; i++)); do
        echo "$(timed sh -c "cat '$mac'/*.mcf") $(timed "$CTL" --program-dir "$BUILD_DIR/bin" --data-dir "$dir" macros list)" >>"$DATA/pairs"
    done
    local k
    for k in 1 2 3 4; do eval "M$k=\$(cut -d' ' -f$k \"\$DATA/pairs\" | median)"; done
    R_WALL=$(awk '{ printf "%.3f\n", $3 / $1 }' "$DATA/pairs" | median)
    R_CPU=$(awk '{ printf "%.3f\n", $4 / $2 }' "$DATA/pairs" | median)
    echo "$n macros: A (cat of the folder) wall $M1 ms, CPU $M2 ms; B (macros list) wall $M3 ms, CPU $M4 ms"
    echo "   median of pair ratios B / A: wall $R_WALL, CPU $R_CPU"
    eval "B_CPU_$n=$M4 A_CPU_$n=$M2"
    if [[ $n == "$N" ]] && command -v strace >/dev/null; then
        # The store is full at 2000: one file goes so a new macro fits.
        rm -f "$mac/m1.mcf"
        strace -f -e trace=openat -o "$DATA/trace" "$CTL" --program-dir "$BUILD_DIR/bin" \
            --data-dir "$dir" macros new extra >/dev/null
        echo "   one 'macros new' opened $(grep -c '\.mcf"' "$DATA/trace") macro files ($((n - 1)) in the folder)"
    fi
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
measure 20
measure "$N"
# What the folder adds to the command, against reading its files.
eval "B_N=\$B_CPU_$N A_N=\$A_CPU_$N"
MARGIN=$(awk -v b="$B_N" -v b0="$B_CPU_20" -v a="$A_N" 'BEGIN { printf "%.2f", (b - b0) / a }')
echo "CPU the $N macros add to macros list (over 20): $(awk -v b="$B_N" -v b0="$B_CPU_20" 'BEGIN { printf "%.1f", b - b0 }') ms = $MARGIN times reading the folder (target at most 2)"
awk -v r="$MARGIN" 'BEGIN { exit !(r <= 2) }' || { echo "macros list above 2 times the floor" >&2; exit 4; }
