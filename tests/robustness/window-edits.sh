#!/usr/bin/env bash
# The real program on its own Xvfb display, driven by X input (xdotool): an edit made in the
# window is on the disk within a second, survives SIGTERM, SIGHUP, SIGINT and SIGKILL, and the
# program finds it after a restart; a data folder that cannot be written is told at the start,
# and the exit question that follows a failed save is shown whole; every normal end removes
# the control socket. Prints what it checks; exits non-zero on the first failure.
#
#   tests/robustness/window-edits.sh BUILD_BIN_DIR [SHOT_DIR]
#
# BUILD_BIN_DIR holds velkin, velkinctl and the demo installation; SHOT_DIR, when given,
# receives screenshots of the boxes.
set -euo pipefail

bin=$(cd "${1:?usage: window-edits.sh BUILD_BIN_DIR [SHOT_DIR]}" && pwd)
shots=${2:-}
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
chmod 755 "$work"
xvfb_pid=""
prog_pid=""
cleanup() {
  [ -n "$prog_pid" ] && kill -9 "$prog_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  chmod -R u+rwX "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- the program's output:"; tail -n 20 "$work/velkin.log" 2>/dev/null; exit 1; }
pass() { echo "ok: $*"; }

# A display of our own: Xvfb picks a free number and tells it.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -ac -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
read -r -t 20 -u "$fd" disp || fail "Xvfb did not start"
export DISPLAY=":$disp"

# The user: a home, data and runtime folders of their own; as root the program runs as an
# ordinary user, so that a folder without write access means what it means to a user.
home="$work/home"
mkdir -p "$home/data" "$home/run" "$home/Desktop"
chmod 700 "$home/run"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
env_user=(env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
          XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" DISPLAY="$DISPLAY"
          QT_QPA_PLATFORM=xcb)
store="$home/data/VelkinDemo/pro.dct"
run_user() { "${as_user[@]}" "${env_user[@]}" "$@"; }
ctl() { run_user "$bin/velkinctl" --program-dir "$bin" --data-dir "$home/data" "$@"; }

now_ms() { date +%s%3N; }

start_program() {
  # Started directly (not through a shell function, which would run in a subshell of its
  # own): $! is the program, and the signals go to it.
  "${as_user[@]}" "${env_user[@]}" "$bin/velkin" --simulate >"$work/velkin.log" 2>&1 &
  prog_pid=$!
  local t0; t0=$(now_ms)
  wid=""
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name '^Velkin Control Center$' 2>/dev/null | head -n1 || true)
    [ $(( $(now_ms) - t0 )) -lt 30000 ] || fail "the window never showed"
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended at its start: $(cat "$work/velkin.log")"
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_x=$X; win_y=$Y
  # Its control socket: velkinctl reaches it from now on.
  while ! ls "$home/run/velkin/"ctl-* >/dev/null 2>&1; do
    [ $(( $(now_ms) - t0 )) -lt 30000 ] || fail "the program never listened"
    sleep 0.05
  done
  # The window shows before the devices have answered; once the mouse answers, the
  # program takes the mode the mouse reports. A user's click before that is taken back,
  # so the checks begin after the devices' start-up.
  sleep 1.5
}

# Waits for the program to end by itself; its exit status in $end_status.
wait_end() {
  local t0; t0=$(now_ms)
  while kill -0 "$prog_pid" 2>/dev/null; do
    [ $(( $(now_ms) - t0 )) -lt 15000 ] || fail "the program did not end"
    sleep 0.05
  done
  set +e; wait "$prog_pid"; end_status=$?; set -e
  prog_pid=""
}

# The current profile's mouse mode (0..2) as pro.dct holds it: the slot of the id in
# curid.dct, its Ms.nMode at 24476.
stored_mode() {
  [ -f "$store" ] || { echo none; return; }
  local id slot
  id=$(od -An -tu4 -N4 "$home/data/VelkinDemo/curid.dct" 2>/dev/null | tr -d ' ')
  for slot in $(seq 0 11); do
    if [ "$(od -An -tu4 -j $((slot * 56256 + 8)) -N4 "$store" | tr -d ' ')" = "$id" ]; then
      od -An -tu4 -j $((slot * 56256 + 24476)) -N4 "$store" | tr -d ' '
      return
    fi
  done
  echo none
}

# Mode buttons: 59 pixels wide from x 76, 20 pixels above the key panel (y 40).
click_mode() { # 1..3
  xdotool mousemove $((win_x + 76 + ($1 - 1) * 59 + 29)) $((win_y + 29)) click 1
}

# Clicks mode button $1 and waits until pro.dct holds it; prints the milliseconds from the
# click to the file.
edit_and_time() {
  local want=$(( $1 - 1 )) t0
  t0=$(now_ms)
  click_mode "$1"
  while [ "$(stored_mode)" != "$want" ]; do
    [ $(( $(now_ms) - t0 )) -lt 5000 ] || fail "mode $1 clicked in the window never reached $store"
    sleep 0.01
  done
  echo $(( $(now_ms) - t0 ))
}

echo "== an edit in the window reaches the disk on its own, and how long it is at risk"
start_program
timings=()
for i in $(seq 1 8); do
  timings+=("$(edit_and_time $(( i % 2 + 2 )))")
done
sorted=$(printf '%s\n' "${timings[@]}" | sort -n | tr '\n' ' ')
median=$(printf '%s\n' "${timings[@]}" | sort -n | sed -n 4p)
worst=$(printf '%s\n' "${timings[@]}" | sort -n | tail -n1)
echo "   click to file, ms (sorted): $sorted; median $median, slowest $worst"
# The figure itself is measured here and reported; the check only catches a save that waits
# for something else (the next change, the exit), since a loaded or sanitizer-built machine
# stretches the save itself.
[ "$worst" -le 3000 ] || fail "an edit was at risk for $worst ms: the window does not save on its own"
pass "every edit was on the disk on its own (median $median ms, slowest $worst ms)"

# A burst of clicks makes one save and at most one history version.
hist="$store.history"
before=$(ls "$hist" 2>/dev/null | wc -l)
# One xdotool for the whole burst: a click every 60 ms, whatever the machine's load.
burst=()
for m in 1 2 3 1 2 3 1; do
  burst+=(mousemove $((win_x + 76 + (m - 1) * 59 + 29)) $((win_y + 29)) click 1 sleep 0.06)
done
xdotool "${burst[@]}"
sleep 1.5
after=$(ls "$hist" 2>/dev/null | wc -l)
[ "$(stored_mode)" = 0 ] || fail "the burst's last mode is not stored"
[ $((after - before)) -le 1 ] || fail "a burst of 7 clicks made $((after - before)) history versions"
pass "a burst of 7 clicks made $((after - before)) history version(s)"

# Whether resolution level 6 of mode 1 is switched off in pro.dct (1) or on (0): the
# current profile's DpiLevel[5].bOff of Ms.Mode[0] (24476 + 20 + 9272 + 5 * 16 + 12).
stored_off6() {
  local id slot
  id=$(od -An -tu4 -N4 "$home/data/VelkinDemo/curid.dct" 2>/dev/null | tr -d ' ')
  for slot in $(seq 0 11); do
    if [ "$(od -An -tu4 -j $((slot * 56256 + 8)) -N4 "$store" | tr -d ' ')" = "$id" ]; then
      [ "$(od -An -tu4 -j $((slot * 56256 + 33860)) -N4 "$store" | tr -d ' ')" = 0 ] && echo 0 || echo 1
      return
    fi
  done
  echo none
}
# The same as the running program shows it, asked through velkinctl (handed over to the
# program, which answers from its memory and saves nothing).
shown_off6() {
  ctl mouse show | tr -d ' \n' | grep -o '"level":6,"on":[a-z]*' | grep -q true && echo 0 || echo 1
}
# The tick box of resolution level 6 in the resolution panel.
click_level6() { xdotool mousemove $((win_x + 769)) $((win_y + 382)) click 1; }

echo "== signals: the edit is saved, the program ends with status 0, its socket is gone"
saved_by_signal=0
for sig in TERM HUP INT KILL; do
  # For the catchable signals the edit must still be waiting for its save when the signal
  # comes (else the wait's own save kept it): the signal follows the click by 150 ms, and
  # the round is tried again when the save was quicker. A round whose click the program had
  # not yet taken when the signal came (a loaded machine) is tried again too, at most twice:
  # a program that does not save on the signal loses the edit every time.
  ok=""
  for round in 1 2 3; do
    [ -n "$prog_pid" ] || start_program
    for try in 1 2 3 4 5 6; do
      want=$(( 1 - $(stored_off6) ))
      click_level6
      if [ "$sig" = KILL ]; then
        sleep 1.2 # the edit's wait has run out: it is on the disk
        break
      fi
      sleep 0.15
      [ "$(stored_off6)" != "$want" ] && break
    done
    unsaved=$([ "$(stored_off6)" = "$want" ] && echo no || echo yes)
    kill -s "$sig" "$prog_pid"
    wait_end
    if [ "$sig" != KILL ]; then
      [ "$end_status" -eq 0 ] || fail "SIG$sig: the program ended with status $end_status"
      ! ls "$home/run/velkin/"ctl-* >/dev/null 2>&1 || fail "SIG$sig: the control socket was left behind"
    fi
    got=$(stored_off6)
    if [ "$got" = "$want" ]; then
      ok=yes
      [ "$sig" = KILL ] || [ "$unsaved" = no ] || saved_by_signal=$((saved_by_signal + 1))
      break
    fi
    echo "   SIG$sig round $round: level 6 clicked (off: $want) is not stored ($got); once more"
  done
  [ -n "$ok" ] || fail "SIG$sig: level 6 clicked in the window (off: $want) was lost (stored: $got)"
  # After the restart the window shows it.
  start_program
  shown=$(shown_off6)
  [ "$shown" = "$want" ] || fail "SIG$sig: after a restart the program shows level 6 off: $shown, not $want"
  pass "SIG$sig: level 6 switched in the window (unsaved when the signal came: $unsaved) was stored and shown after a restart"
done

# At least one of the catchable signals came while its edit still waited for its save: that
# edit was kept by the signal's own save.
[ "$saved_by_signal" -ge 1 ] || fail "no signal came before its edit's own save: nothing shown"
pass "$saved_by_signal of 3 edits were kept by the signal's own save"

echo "== the close button ends the program normally: socket removed"
xdotool mousemove $((win_x + 960 + 22 + 8)) $((win_y + 12 + 8)) click 1
wait_end
[ "$end_status" -eq 0 ] || fail "the close button ended the program with status $end_status"
! ls "$home/run/velkin/"ctl-* >/dev/null 2>&1 || fail "the close button left the control socket behind"
pass "the close button ended it with status 0 and removed the control socket"

if [ "$(id -u)" -eq 0 ]; then
  echo "== a data folder that cannot be written: told at the start, the exit question shown whole"
  chmod 500 "$home/data/VelkinDemo"
  start_program
  box=""
  t0=$(now_ms)
  while [ -z "$box" ]; do
    box=$(xdotool search --onlyvisible --name '^VelkinMsgTopWindow$' 2>/dev/null | head -n1 || true)
    [ $(( $(now_ms) - t0 )) -lt 10000 ] || fail "no warning at the start with a read-only data folder"
    sleep 0.1
  done
  [ -n "$shots" ] && import -window root "$shots/start-warning-read-only.png"
  pass "a box warns at the start"
  xdotool windowfocus --sync "$box" 2>/dev/null || true; xdotool key Return
  sleep 0.5
  click_mode 2
  sleep 0.8 # the save fails: told once
  box=$(xdotool search --onlyvisible --name '^VelkinMsgTopWindow$' 2>/dev/null | head -n1 || true)
  [ -n "$box" ] || fail "a failed save was not told"
  xdotool windowfocus --sync "$box" 2>/dev/null || true; xdotool key Return
  sleep 0.3
  xdotool mousemove $((win_x + 960 + 22 + 8)) $((win_y + 12 + 8)) click 1
  box=""
  t0=$(now_ms)
  while [ -z "$box" ]; do
    box=$(xdotool search --onlyvisible --name '^VelkinMsgTopWindow$' 2>/dev/null | head -n1 || true)
    [ $(( $(now_ms) - t0 )) -lt 10000 ] || fail "no question before the changes are lost"
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$box")"
  [ -n "$shots" ] && import -window root "$shots/exit-question-read-only.png"
  # The background is 220 pixels high with room for two lines: the question needs more.
  [ "$HEIGHT" -gt 220 ] || fail "the exit question's box kept its 220 pixels: the text is cut"
  pass "the exit question's box grew to $HEIGHT pixels to show the whole question"
  kill -TERM "$prog_pid"
  wait_end
  chmod 700 "$home/data/VelkinDemo"
fi
echo "all window checks passed"
