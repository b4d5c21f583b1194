#!/usr/bin/env bash
# Makes docs/screenshot.png from the real program: starts build/linux/qorvel on a virtual X
# display, starts a game, plays a few moves with the mouse as a player would, and captures
# the window. Needs xvfb, xdotool and imagemagick (apt-get install xvfb xdotool imagemagick).
#   scripts/screenshot.sh [output.png]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool missing; run scripts/install-deps extras" >&2; exit 1; }
done
[ -x build/linux/qorvel ] || { echo "screenshot.sh: build preset linux first" >&2; exit 1; }

if [ -z "${QORVEL_SCREENSHOT_INNER:-}" ]; then
  QORVEL_SCREENSHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$out"
fi

export QT_QPA_PLATFORM=xcb
build/linux/qorvel &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
window=$(xdotool search --sync --onlyvisible --name '^Qorvel V1\.10')

# A left click at a pixel of the window's client area; presses further apart in time than a
# double-click, so each counts.
click() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.6
}
# The middle of the press band of board point (column, row).
point() { click $((16 * $1 + 1)) $((16 * $2 - 2)); }
place() { point "$1" "$2"; click 480 64; }  # 按钮4 "落子"

click 384 272  # 按钮1 "开始"
place 4 4; place 16 16; place 16 4; place 4 16; place 10 10; place 11 10; place 10 11
place 9 12; place 12 11
point 11 12  # the next point picked, shown in the coordinate boxes
sleep 0.3
import -window "$window" "$out"
echo "screenshot.sh: wrote $out ($(identify -format '%wx%h' "$out"))"
