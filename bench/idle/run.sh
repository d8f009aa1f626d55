#!/usr/bin/env bash
# Wake-ups of the program while nothing happens: velkin on the demo installation with its
# simulated devices, shown on one Xvfb server, left alone for a while; the voluntary and
# involuntary context switches of all its threads (/proc/PID/task/*/status) over that
# time are its wake-ups.
#
#   bench/idle/run.sh [BUILD_DIR] [SECONDS] [OTHER_BUILD_DIR]   (build/release, 30)
#
# With OTHER_BUILD_DIR the two programs are measured one after the other, pair by pair
# (three pairs), on the same server: A = OTHER_BUILD_DIR, B = BUILD_DIR.
# Target: under 1 wake-up a second, all threads together.
set -euo pipefail

cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build/release}
SECONDS_IDLE=${2:-30}
OTHER=${3:-}
DATA=$(mktemp -d)
XVFB_PID=
APP_PID=
cleanup() {
    [[ -n $APP_PID ]] && kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$DATA"
}
trap cleanup EXIT

mkfifo "$DATA/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$DATA/displayfd" >"$DATA/xvfb.log" 2>&1 &
XVFB_PID=$!
read -r -t 10 DISPLAY_NUM <"$DATA/displayfd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb

# Per thread: "id:name switches".
per_thread() {
    for t in /proc/"$1"/task/*; do
        printf '%s:%s %s\n' "${t##*/}" "$(tr ' ' _ <"$t/comm")" \
            "$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }' "$t/status")"
    done
}

measure() {
    local dir=$1 tag=$2
    export XDG_DATA_HOME="$DATA/$tag/user" XDG_RUNTIME_DIR="$DATA/$tag/run"
    mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    "$dir/bin/velkin" --simulate >"$DATA/out" 2>&1 &
    APP_PID=$!
    # Settled: shown, the devices answered, the first paints done.
    sleep 5
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        echo "velkin of $dir ended early:" >&2
        cat "$DATA/out" >&2
        exit 1
    fi
    per_thread "$APP_PID" | sort >"$DATA/t0"
    sleep "$SECONDS_IDLE"
    per_thread "$APP_PID" | sort >"$DATA/t1"
    kill "$APP_PID"
    wait "$APP_PID" 2>/dev/null || true
    APP_PID=
    # Threads alive at both ends; one that ended meanwhile is named (its switches are gone
    # with it).
    join "$DATA/t0" "$DATA/t1" | awk -v s="$SECONDS_IDLE" '{ n += $3 - $2 } END { printf "%.2f", n / s }'
    echo -n " ("
    join "$DATA/t0" "$DATA/t1" | awk -v s="$SECONDS_IDLE" '{ d = ($3 - $2) / s; if (d > 0) printf "%s %.2f/s; ", $1, d }'
    join -v 1 "$DATA/t0" "$DATA/t1" | awk '{ printf "%s ended; ", $1 }'
    echo ")"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg); idle ${SECONDS_IDLE} s on $DISPLAY"
if [[ -n $OTHER ]]; then
    for i in 1 2 3; do
        echo "pair $i: A $(measure "$OTHER" a$i) wake-ups/s"
        echo "pair $i: B $(measure "$BUILD_DIR" b$i) wake-ups/s"
    done
else
    R=$(measure "$BUILD_DIR" b)
    echo "velkin: $R wake-ups/s (target under 1)"
    awk -v r="${R%% *}" 'BEGIN { exit !(r < 1) }' || { echo "above the target" >&2; exit 4; }
fi
