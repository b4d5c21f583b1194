#!/usr/bin/env bash
# Runs a command as the client of a Weston compositor of its own and returns its status: by
# default Weston's X11 backend on a virtual X screen, a compositor with an input seat; with
# --headless its headless backend, which has none. Weston's home and XDG folders lie in the
# work folder, and the command gets no X display, so Wayland is all it can reach; with the X11
# backend WESTON_X_DISPLAY names the virtual X screen Weston's output fills, for a command
# that captures it or moves its pointer.
#   tests/qt/on-weston.sh [--headless] WORK-FOLDER COMMAND...
set -euo pipefail
backend=x11
if [ "${1:-}" = --headless ]; then backend=headless; shift; fi
work=$1
shift
. "$(dirname "$0")/../lib.sh"
need_tools test weston

rm -rf "$work"
mkdir -p "$work"
weston_pid=""
trap 'stop_process "$weston_pid"; stop_xvfb' EXIT

private_home "$work/home"
socket=qorvel-weston
options=(--backend="$backend-backend.so" --socket="$socket" --idle-time=0 --no-config)
if [ "$backend" = x11 ]; then
  need_tools test Xvfb
  start_xvfb "$work"
  DISPLAY=$xvfb_display weston "${options[@]}" --width=1024 --height=768 >"$work/weston.log" 2>&1 &
else
  weston "${options[@]}" >"$work/weston.log" 2>&1 &
fi
weston_pid=$!
# Ready when its shell has come up: the socket alone exists before the outputs do.
for _ in $(seq 100); do
  grep -q "launching '.*weston-desktop-shell'" "$work/weston.log" 2>/dev/null && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start (see $work/weston.log)"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start (see $work/weston.log)"
sleep 0.5
status=0
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WESTON_X_DISPLAY="${xvfb_display:-}" "$@" || status=$?
exit "$status"
