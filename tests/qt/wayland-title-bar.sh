#!/usr/bin/env bash
# The real program under Weston (run through tests/qt/on-weston.sh): Qt's own title bar offers
# to maximise the fixed window, and neither its maximise button nor a double-click on the
# title changes the window or ends the program (Weston ends a client whose window does not
# take the maximised size). The title bar's capture is left in the work folder.
#   tests/qt/on-weston.sh WORK-FOLDER tests/qt/wayland-title-bar.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
. "$(dirname "$0")/../lib.sh"
need_tools test import compare convert xdotool
[ -n "${WESTON_X_DISPLAY:-}" ] || fail "no WESTON_X_DISPLAY: run it through tests/qt/on-weston.sh"
display=$WESTON_X_DISPLAY

mkdir -p "$work"
"$program" 2>"$work/program.log" &
program_pid=$!
trap 'kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true' EXIT

# The compositor places the window; it is where the screen shows the face colour.
window_rect() {
  convert "$1" -fill black +opaque '#efefef' -fill white -opaque '#efefef' -format '%@' info:
}
capture() {
  DISPLAY=$display xdotool mousemove 5 760
  settled_screen "$1" "$display"
}
capture "$work/before.png" || fail "the window did not settle (see $work/program.log)"
rect=$(window_rect "$work/before.png")  # WxH+X+Y, title bar included
read -r width height left top < <(sed 's/[x+]/ /g' <<<"$rect")
convert "$work/before.png" -crop "${width}x30+${left}+${top}" +repage "$work/title-bar.png"
printf 'window at %s; title bar: %s\n' "$rect" "$work/title-bar.png"

# Qt's title bar: close, maximise and minimise buttons 18 px wide from the right, 5 px apart.
same_window_alive() {
  sleep 1.5
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended: $(cat "$work/program.log")"; return 1; }
  capture "$work/after.png" || { echo "the window did not settle"; return 1; }
  local differ
  differ=$(compare -metric AE "$work/before.png" "$work/after.png" "$work/diff.png" 2>&1 || true)
  [ "$differ" = 0 ] || { echo "$differ pixels differ (see $work/diff.png)"; return 1; }
}
DISPLAY=$display xdotool mousemove $((left + width - 8 - 18 - 5 - 9)) $((top + 15)) click 1
expect "the maximise button leaves the window as it was, the program running" same_window_alive
DISPLAY=$display xdotool mousemove $((left + width / 2)) $((top + 15)) click --repeat 2 --delay 80 1
expect "a double-click on the title leaves the window as it was, the program running" same_window_alive
tally
