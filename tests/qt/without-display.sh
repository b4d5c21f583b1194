#!/usr/bin/env bash
# With no display it can reach, the program says so in one line and exits with code 1, with
# no toolkit abort: no X display or Wayland compositor at all, a Wayland socket that is gone,
# one that refuses the connection, and each platform chosen by hand with nothing behind it.
#   tests/qt/without-display.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
. "$(dirname "$0")/../lib.sh"
need_tools test python3

rm -rf "$work"
mkdir -p -m 700 "$work/runtime"
# A socket bound but never listened on: connecting to it is refused.
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$work/runtime/wayland-stale"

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
expect "both chosen by hand, neither there" says_no_display QT_QPA_PLATFORM='wayland;xcb' DISPLAY=:9999 \
  WAYLAND_DISPLAY=wayland-stale
tally
