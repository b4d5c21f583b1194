#!/usr/bin/env bash
# With no display it can reach, the program says so in one line and exits with code 1, with
# no toolkit abort: no X display or Wayland compositor at all, a Wayland socket that is gone,
# one that refuses the connection, an X display whose socket is left with nobody listening
# (what a crashed X server leaves), an X server that turns the client away, and each platform
# chosen by hand with nothing behind it.
#   tests/qt/without-display.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
. "$(dirname "$0")/../lib.sh"
need_tools test python3 Xvfb xauth xhost mcookie

rm -rf "$work"
mkdir -p -m 700 "$work/runtime"
# A socket bound but never listened on: connecting to it is refused.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/runtime/wayland-stale"

# An X display nobody holds, whose socket file is left with nobody listening. Its lock file
# names this script, so that no X server starting meanwhile takes the number and the file.
stale_x=""
refusing_pid=""
on_exit 'rm -f "/tmp/.X11-unix/X$stale_x" "/tmp/.X$stale_x-lock"; stop_process "$refusing_pid"'
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
for number in $(seq 600 699); do
  [ -e "/tmp/.X11-unix/X$number" ] && continue
  (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$number-lock") 2>/dev/null || continue
  stale_x=$number
  break
done
[ -n "$stale_x" ] || fail "no free X display number in 600-699 for the stale socket"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "/tmp/.X11-unix/X$stale_x"

# An X server that takes only clients holding its cookie: local connections are struck off its
# access list with the cookie, and the program gets an empty authority file.
xauth -f "$work/server-authority" add :0 . "$(mcookie)" 2>/dev/null
exec 3>"$work/refusing-display"
Xvfb -displayfd 3 -auth "$work/server-authority" -nolisten tcp >"$work/refusing-xvfb.log" 2>&1 &
refusing_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/refusing-display" ] && break; sleep 0.1; done
[ -s "$work/refusing-display" ] || fail "Xvfb did not start (see $work/refusing-xvfb.log)"
refusing=":$(cat "$work/refusing-display")"
xauth -f "$work/client-authority" add "$refusing" . "$(xauth -f "$work/server-authority" list | awk '{print $3}')" 2>/dev/null
DISPLAY=$refusing XAUTHORITY="$work/client-authority" xhost -local: >/dev/null
touch "$work/no-authority"

# One line naming the way out, and exit code 1.
says_no_display() {
  local out status=0
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$work/runtime" \
    "$@" timeout 10 "$program" 2>&1) || status=$?
  printf '%s\n' "$out"
  [ "$status" -eq 1 ] && [ "$(grep -c '' <<<"$out")" -eq 1 ] && grep -q '^qorvel: no display found.*xvfb-run' <<<"$out"
}

expect "no display at all" says_no_display
expect "a Wayland socket that is gone" says_no_display WAYLAND_DISPLAY=wayland-gone
expect "a Wayland socket that refuses" says_no_display WAYLAND_DISPLAY=wayland-stale
expect "a Wayland socket by its path, gone" says_no_display WAYLAND_DISPLAY="$work/runtime/wayland-gone"
expect "a Wayland session with no compositor" says_no_display XDG_SESSION_TYPE=wayland
expect "Wayland chosen by hand, no compositor" says_no_display QT_QPA_PLATFORM=wayland
expect "X11 chosen by hand, an X display that is gone" says_no_display QT_QPA_PLATFORM=xcb DISPLAY=:9999
expect "an X display whose socket nobody listens on" says_no_display DISPLAY=":$stale_x"
expect "X11 chosen by hand, an X display whose socket nobody listens on" says_no_display QT_QPA_PLATFORM=xcb \
  DISPLAY=":$stale_x.0"
expect "an X server that refuses the client" says_no_display DISPLAY="$refusing" XAUTHORITY="$work/no-authority"
expect "a Wayland session, its compositor gone, its X display stale" says_no_display XDG_SESSION_TYPE=wayland \
  WAYLAND_DISPLAY=wayland-stale DISPLAY=":$stale_x"
expect "both chosen by hand, neither there" says_no_display QT_QPA_PLATFORM='wayland;xcb' DISPLAY=:9999 \
  WAYLAND_DISPLAY=wayland-stale
tally
