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
on_exit 'stop_process "$program_pid"'

# The pointer rests on the shell's panel, over no window: the compositor places windows below it.
park_pointer() { DISPLAY=$display xdotool mousemove 1000 10; }
panel=32
park_pointer
settled_screen "$work/before.png" "$display" || fail "the window did not settle (see $work/program.log)"
# The compositor places the window; it is where the screen below the panel shows the face colour.
rect=$(convert "$work/before.png" -crop "1024x$((768 - panel))+0+$panel" +repage -fill black +opaque '#efefef' \
  -fill white -opaque '#efefef' -format '%@' info:)  # WxH+X+Y, title bar included
read -r width height left top < <(sed 's/[x+]/ /g' <<<"$rect")
top=$((top + panel))
rect="${width}x${height}+${left}+${top}"
convert "$work/before.png" -crop "$rect" +repage "$work/window-before.png"
convert "$work/before.png" -crop "${width}x30+${left}+${top}" +repage "$work/title-bar.png"
printf 'window at %s; title bar: %s\n' "$rect" "$work/title-bar.png"
# Found whole: the fixed client area with Qt's title bar and frame (30 px above, 3 px around).
expect "the window found is 556 x 356" test "${width}x$height" = 556x356

# Within 10 s the window shows as before again (it may be maximised for a moment) and stays so
# for a second, the program running all the while.
same_window_alive() {
  local differ="" steady=0
  for _ in $(seq 50); do
    sleep 0.2
    kill -0 "$program_pid" 2>/dev/null || { echo "the program ended: $(cat "$work/program.log")"; return 1; }
    DISPLAY=$display import -window root "$work/after.png" 2>/dev/null || continue
    convert "$work/after.png" -crop "$rect" +repage "$work/window-after.png"
    differ=$(compare -metric AE "$work/window-before.png" "$work/window-after.png" "$work/diff.png" 2>&1 || true)
    if [ "$differ" = 0 ]; then steady=$((steady + 1)); else steady=0; fi
    [ "$steady" -lt 5 ] || return 0
  done
  echo "the window did not stay as it was: $differ pixels differ (see $work/after.png and $work/diff.png)"
  return 1
}
# Qt's title bar: close, maximise and minimise buttons 18 px wide from the right, 5 px apart.
DISPLAY=$display xdotool mousemove $((left + width - 8 - 18 - 5 - 9)) $((top + 15)) click 1
park_pointer
expect "the maximise button leaves the window as it was, the program running" same_window_alive
DISPLAY=$display xdotool mousemove $((left + width / 2)) $((top + 15)) click --repeat 2 --delay 80 1
park_pointer
expect "a double-click on the title leaves the window as it was, the program running" same_window_alive
tally
