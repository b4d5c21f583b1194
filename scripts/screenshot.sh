#!/usr/bin/env bash
# Makes docs/screenshot.png from the real program: starts build/linux/qorvel (or the program
# QORVEL_PROGRAM names) on a virtual X
# display, starts a game, plays a few moves with the mouse as a player would, and captures
# the window. scripts/install-deps extras installs what it needs.
#   scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
. tests/lib.sh
need_tools extras Xvfb xdotool import
program_file=${QORVEL_PROGRAM:-build/linux/qorvel}
[ -x "$program_file" ] || fail "build preset linux first"

work=$(mktemp -d)
on_exit 'rm -rf "$work"'
screen_session "$work/screen"
private_home "$work/home"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
"$program_file" &
program=$!
on_exit 'stop_process "$program"'
window=$(xdotool search --sync --onlyvisible --name '^Qorvel V1\.10')

# Clicks as a player's, at a pixel of the window's client area or at a board point (tests/lib.sh).
place() { click_point "$window" "$1" "$2"; click_window "$window" 480 64; }  # 按钮4 "落子"

click_window "$window" 384 272  # 按钮1 "开始"
place 4 4; place 16 16; place 16 4; place 4 16; place 10 10; place 11 10; place 10 11
place 9 12; place 12 11
click_point "$window" 11 12  # the next point picked, shown in the coordinate boxes
sleep 0.3
import -window "$window" "$out"
echo "screenshot: wrote $out ($(identify -format '%wx%h' "$out"))"
