#!/usr/bin/env bash
# The platform the program takes as the client of a compositor that leaves the frame to its
# clients (Weston; run by tests/qt/on-weston.sh, whose virtual X screen WESTON_X_DISPLAY names):
# - with no platform chosen and an X display that answers: X, where the window manager frames
#   the fixed window (through XWayland in a desktop session);
# - with QT_QPA_PLATFORM=wayland: Wayland, as the user chose;
# - with no platform chosen and an X display whose socket nobody listens on: Wayland.
# On Wayland the window's app id is the name of the desktop entry the package installs.
#   tests/qt/platform-choice.sh PROGRAM APP-ID WORK-FOLDER
set -uo pipefail
program=$1
app_id=$2
work=$3
. "$(dirname "$0")/../lib.sh"
need_tools test xdotool python3
[ -n "${WESTON_X_DISPLAY:-}" ] && [ -n "${WAYLAND_DISPLAY:-}" ] || fail "run it under tests/qt/on-weston.sh"

rm -rf "$work"
mkdir -p "$work"
program_pid=""
stale_x=""
on_exit 'stop_process "$program_pid"; rm -f "/tmp/.X11-unix/X$stale_x" "/tmp/.X$stale_x-lock"'
# An X display whose socket file is left with nobody listening, held by a lock file naming this
# script, as in without-display.sh.
for number in $(seq 700 799); do
  [ -e "/tmp/.X11-unix/X$number" ] && continue
  (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$number-lock") 2>/dev/null || continue
  stale_x=$number
  break
done
[ -n "$stale_x" ] || fail "no free X display number in 700-799 for the stale socket"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "/tmp/.X11-unix/X$stale_x"

# Starts the program with the environment given and prints where its window opened: "x11"
# (a window on the X display), "wayland" (a toplevel in the Wayland log) or "none".
opened_on() {
  local log=$work/run-$1.log x_display=$2
  shift 2
  : >"$log"
  env -u QT_QPA_PLATFORM DISPLAY="$x_display" WAYLAND_DEBUG=client "$@" "$program" >/dev/null 2>"$log" &
  program_pid=$!
  local where=none window=""
  for _ in $(seq 100); do
    window=$(DISPLAY=$WESTON_X_DISPLAY xdotool search --onlyvisible --name '^Qorvel' 2>/dev/null | head -n 1)
    [ -n "$window" ] && { where=x11; break; }
    grep -q 'xdg_toplevel@[0-9]*\.set_title' "$log" && { where=wayland; break; }
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$where"
  if [ -n "$window" ]; then
    # The window on X ends with Esc, as a player ends it.
    DISPLAY=$WESTON_X_DISPLAY xdotool windowfocus --sync "$window" key Escape 2>/dev/null
    local status=0
    timeout 10 tail --pid="$program_pid" -f /dev/null
    wait "$program_pid" || status=$?
    program_pid=""
    [ "$status" -eq 0 ] || echo "exit-$status"
  else
    stop_process "$program_pid"
    program_pid=""
  fi
}

where=$(opened_on x-answers "$WESTON_X_DISPLAY")
expect "no platform chosen, an X display that answers: the window opens on X, and Esc ends it with 0 ($where)" \
  test "$where" = x11
where=$(opened_on chosen "$WESTON_X_DISPLAY" QT_QPA_PLATFORM=wayland)
expect "QT_QPA_PLATFORM=wayland: the window opens on Wayland ($where)" test "$where" = wayland
expect "on Wayland the app id is $app_id" grep -q "set_app_id(\"$app_id\")" "$work/run-chosen.log"
where=$(opened_on x-stale ":$stale_x")
expect "no platform chosen, an X display nobody listens on: the window opens on Wayland ($where)" \
  test "$where" = wayland
tally
