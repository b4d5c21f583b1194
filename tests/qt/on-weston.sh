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
private_home "$work/home"
socket=qorvel-weston
options=(--backend="$backend-backend.so" --socket="$socket" --idle-time=0 --no-config)
if [ "$backend" = x11 ]; then
  need_tools test Xvfb
  screen_session "$work/screen"
  DISPLAY=$display weston "${options[@]}" --width=1024 --height=768 >"$work/weston.log" 2>&1 &
else
  weston "${options[@]}" >"$work/weston.log" 2>&1 &
fi
weston_pid=$!
on_exit 'stop_process "$weston_pid"'
# Ready when its shell has come up: the socket alone exists before the outputs do.
for _ in $(seq 100); do
  grep -q "launching '.*weston-desktop-shell'" "$work/weston.log" 2>/dev/null && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start (see $work/weston.log)"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston did not start (see $work/weston.log)"
sleep 0.5

# Qt 6.4's Wayland client can die in its own frame-callback thread when a window goes away
# while that thread dispatches the window's frame callback (libwayland's "wl_proxy_unref:
# Assertion `proxy->refcount > 0' failed", or a stray pointer): a fault of Qt's, seen about
# once in thirty runs of the widget tests, which make and destroy a hundred windows. A run
# whose core dump shows it died in that thread is run once more, and says so; any other
# ending counts as it is.
died_in_qt_frame_thread() {
  local core program
  # A core dump lands in the client's working folder, which is the caller's.
  core=$(find . -maxdepth 1 -name 'core*' -type f -newer "$work/client-started" 2>/dev/null | head -n 1)
  [ -n "$core" ] || return 1
  program=$(file "$core" 2>/dev/null | sed -n "s/.*execfn: '\([^']*\)'.*/\1/p")
  # The thread that took the signal: one Qt's Wayland client started, dispatching its queue.
  [ -n "$program" ] && gdb -batch -ex bt "$program" "$core" >"$work/qt-frame-thread-backtrace.txt" 2>/dev/null
  rm -f "$core"
  grep -q 'wl_display_dispatch_queue_pending' "$work/qt-frame-thread-backtrace.txt" 2>/dev/null &&
    grep -q 'libQt6WaylandClient' "$work/qt-frame-thread-backtrace.txt" &&
    grep -q 'start_thread' "$work/qt-frame-thread-backtrace.txt"
}
run_client() {
  touch "$work/client-started"
  # A test program's own stack dump attaches a debugger while the other threads go on, and one
  # of them may end the process first: without it, a crash leaves its core dump.
  (ulimit -c unlimited 2>/dev/null || true
   exec env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland QTEST_DISABLE_STACK_DUMP=1 \
     WESTON_X_DISPLAY="${display:-}" "$@")
}
status=0
run_client "$@" || status=$?
if [ "$status" -ne 0 ] && command -v gdb >/dev/null && command -v file >/dev/null && died_in_qt_frame_thread; then
  echo "on-weston: the client died in Qt's Wayland frame-callback thread ($work/qt-frame-thread-backtrace.txt), a fault of Qt 6.4's Wayland client: running it once more"
  status=0
  run_client "$@" || status=$?
fi
exit "$status"
