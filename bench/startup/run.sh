#!/usr/bin/env bash
# Start-up time and memory of velkin on the demo installation, against a bare Qt window.
#
#   bench/startup/run.sh [BUILD_DIR] [PAIRS]     (defaults: build/release, 10)
#
# Each run starts a program with --quit-after-first-paint; the program prints the wall clock
# once its first paint has ended, its child widgets included ("first-paint-ns N"), and ends.
# A run's start-up time is that moment minus the moment just before the process started.
#
# The bare window (A) and velkin (B) run pair by pair, A then B, so a change in the
# machine's load falls on both terms of a pair; each pair gives a ratio B / A, and the
# medians of the ratios are reported. velkin runs in two cases, each paired with its own
# bare-window run: without devices (the hidraw back-end, nothing attached) and with the
# demo's simulated devices (--simulate), whose mouse answers the start-up handshake.
# Resident memory is the peak VmRSS of each run (/usr/bin/time).
#
# Every run of one invocation uses the same display: with XVFB=1 one Xvfb server is started
# for all of them (X11, the xcb platform), otherwise Qt's offscreen platform.
#
# Targets (ratios to the bare window, medians over the pairs): first paint at most 1.2
# without devices and 1.3 with the simulated devices; resident memory at most 1.3.
set -euo pipefail

cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build/release}
PAIRS=${2:-10}
VELKIN="$BUILD_DIR/bin/velkin"
BASELINE="$BUILD_DIR/bench/bench_startup_baseline"

for f in "$VELKIN" "$BASELINE"; do
    if [[ ! -x $f ]]; then
        echo "missing $f: build the targets velkin, demo_install, demo_skin and bench_startup_baseline" >&2
        exit 2
    fi
done

DATA=$(mktemp -d)
XVFB_PID=
cleanup() {
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$DATA"
}
trap cleanup EXIT
BKG="$BUILD_DIR/bin/skins/main_nr.png"
# A fresh user data folder: the runs neither read nor change the user's own settings.
export XDG_DATA_HOME="$DATA/user"
export XDG_RUNTIME_DIR="$DATA/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

if [[ ${XVFB:-0} == 1 ]]; then
    # One server for every run; -displayfd tells which display it took.
    mkfifo "$DATA/displayfd"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$DATA/displayfd" \
        >"$DATA/xvfb.log" 2>&1 &
    XVFB_PID=$!
    read -r -t 10 DISPLAY_NUM <"$DATA/displayfd" ||
        { echo "Xvfb did not start" >&2; cat "$DATA/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$DISPLAY_NUM"
    export QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi

# One run: prints "<ms to first paint> <max RSS in KiB>".
run_once() {
    local t0 rss paint
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$DATA/rss" "$@" >"$DATA/out" 2>"$DATA/err" || {
        echo "run failed: $*" >&2
        cat "$DATA/err" >&2
        exit 1
    }
    paint=$(awk '$1 == "first-paint-ns" { print $2; exit }' "$DATA/out")
    if [[ -z $paint ]]; then
        echo "no first-paint-ns line from: $*" >&2
        exit 1
    fi
    rss=$(tail -n 1 "$DATA/rss")
    awk -v p="$paint" -v t="$t0" -v r="$rss" 'BEGIN { printf "%.2f %d\n", (p - t) / 1e6, r }'
}

# Median of a column of numbers on standard input (plain awk: Debian's mawk has no asort).
median() {
    sort -g | awk '{ v[NR] = $1 } END {
        mid = int((NR + 1) / 2)
        if (NR % 2) print v[mid]; else print (v[mid] + v[mid + 1]) / 2 }'
}

EMPTY="$DATA/no-devices.json"
echo '{"devices": []}' >"$EMPTY"
CASES=("without devices" "with simulated devices")
VELKIN_ARGS=("--quit-after-first-paint" "--quit-after-first-paint --simulate")

# Warm-up runs fill the page cache, so the first pair is not an outlier.
run_once "$BASELINE" "$BKG" >/dev/null
for c in 0 1; do
    # shellcheck disable=SC2086
    run_once "$VELKIN" ${VELKIN_ARGS[$c]} >/dev/null
done

: >"$DATA/pairs"
for ((i = 0; i < PAIRS; i++)); do
    for c in 0 1; do
        read -r TA RA < <(run_once "$BASELINE" "$BKG")
        # shellcheck disable=SC2086
        read -r TB RB < <(run_once "$VELKIN" ${VELKIN_ARGS[$c]})
        echo "$c $TA $TB $RA $RB" >>"$DATA/pairs"
    done
done

echo "platform: $QT_QPA_PLATFORM${DISPLAY:+ (one Xvfb server, $DISPLAY)}, $PAIRS pairs per case, A = bare Qt window, B = velkin"
echo "load:     $(cut -d' ' -f1-3 /proc/loadavg)"
status=0
for c in 0 1; do
    col() { awk -v c="$c" -v k="$1" '$1 == c { print $k }' "$DATA/pairs" | median; }
    ratio() {
        awk -v c="$c" -v a="$1" -v b="$2" '$1 == c { printf "%.4f\n", ($a > 0 ? $b / $a : 0) }' \
            "$DATA/pairs" | median
    }
    T_RATIO=$(ratio 2 3)
    M_RATIO=$(ratio 4 5)
    TARGET=$([[ $c == 0 ]] && echo 1.2 || echo 1.3)
    echo "-- ${CASES[$c]}"
    echo "   first paint: A median $(col 2) ms, B median $(col 3) ms, median of pair ratios $T_RATIO (target at most $TARGET)"
    echo "   resident:    A median $(col 4) KiB, B median $(col 5) KiB, median of pair ratios $M_RATIO (target at most 1.3)"
    echo "   pair ratios: $(awk -v c="$c" '$1 == c { printf "%.2f ", $3 / $2 }' "$DATA/pairs")"
    awk -v r="$T_RATIO" -v t="$TARGET" 'BEGIN { exit !(r <= t) }' ||
        { echo "   first paint above its target" >&2; status=4; }
    awk -v r="$M_RATIO" 'BEGIN { exit !(r <= 1.3) }' ||
        { echo "   resident memory above its target" >&2; status=4; }
done
exit $status
