#!/usr/bin/env bash
# The Linux program under the themes its players' desktops hand Qt: none, the Adwaita-Dark
# style, the qt6ct platform theme with its default light scheme, with its "darker" scheme and
# with a Breeze-Dark-like palette. The real program is started on a virtual X screen under
# each, captured at start and after a few moves with the mouse, and
# - every capture at start is the same pixels as the window today (default-window.png);
# - every text of an enabled control and the board's lines keep a contrast of at least 4.5:1
#   against what is behind them, and the black stone is darker than the white one.
# The credits are the exception the form makes: pure red on the face colour, held to the 3.4:1
# they have under the default theme. Disabled controls are not measured: their grey is what says they are off.
#   tests/qt/theme-screens.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/default-window.png
themes=(default adwaita-dark qt6ct-light qt6ct-darker breeze-dark)

. "$here/../lib.sh"
need_tools test Xvfb import compare xdotool python3
need_locales zh_CN.UTF-8
[ -n "$(find /usr/lib -path '*qt6/plugins/styles/adwaita.so' -print -quit)" ] ||
  fail "the Adwaita style for Qt 6 is missing: run scripts/install-deps test"
[ -n "$(find /usr/lib -path '*qt6/plugins/platformthemes/libqt6ct.so' -print -quit)" ] ||
  fail "qt6ct is missing: run scripts/install-deps test"

screen_session "$work"
program_pid=""
on_exit 'stop_process "$program_pid"'

# qt6ct reads its settings from XDG_CONFIG_HOME: each of its themes gets a folder of its own.
mkdir -p "$work/qt6ct-light/config/qt6ct" "$work/qt6ct-darker/config/qt6ct" "$work/breeze-dark/config/qt6ct"
# Its default light scheme sets the application font after start-up.
printf '[Appearance]\nstyle=Fusion\ncustom_palette=false\n' >"$work/qt6ct-light/config/qt6ct/qt6ct.conf"
darker=$(find /usr/share -path '*qt6ct/colors/darker.conf' -print -quit)
[ -n "$darker" ] || fail "qt6ct's darker colour scheme is missing"
printf '[Appearance]\nstyle=Fusion\ncustom_palette=true\ncolor_scheme_path=%s\n' "$darker" \
  >"$work/qt6ct-darker/config/qt6ct/qt6ct.conf"
# Breeze Dark's colours, in the order of Qt's colour roles, for the active, disabled and
# inactive groups.
breeze='#ffeff0f1, #ff31363b, #ff474d54, #ff3a3f44, #ff1d2023, #ff2a2e32, #ffeff0f1, #ffffffff, #ffeff0f1, #ff232629, #ff31363b, #ff0f1112, #ff3daee9, #ffeff0f1, #ff1d99f3, #ff9b59b6, #ff2a2e32, #ff31363b, #ff31363b, #ffeff0f1, #80eff0f1'
breeze_off='#ff6e7175, #ff2f3338, #ff474d54, #ff3a3f44, #ff1d2023, #ff2a2e32, #ff65686a, #ffffffff, #ff727679, #ff212427, #ff2f3338, #ff0f1112, #ff2a2e32, #ff65686a, #ff1d99f3, #ff9b59b6, #ff2a2e32, #ff31363b, #ff31363b, #ffeff0f1, #806e7175'
printf '[ColorScheme]\nactive_colors=%s\ndisabled_colors=%s\ninactive_colors=%s\n' "$breeze" "$breeze_off" "$breeze" \
  >"$work/breeze-dark.conf"
printf '[Appearance]\nstyle=Fusion\ncustom_palette=true\ncolor_scheme_path=%s\n' "$work/breeze-dark.conf" \
  >"$work/breeze-dark/config/qt6ct/qt6ct.conf"

theme_settings() {
  case $1 in
    default) ;;
    adwaita-dark) echo QT_STYLE_OVERRIDE=Adwaita-Dark ;;
    *) echo QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/$1/config" ;;
  esac
}

# Captures the screen until it has settled with the window shown (tests/lib.sh).
settled() { settled_screen "$1" "$display" "$crop"; }

# A click at a window pixel, and at a board point (tests/lib.sh), on this test's screen.
click() { DISPLAY=$display click_window "$window" "$@"; }
point() { DISPLAY=$display click_point "$window" "$@"; }

# Measures a capture and checks it at start or in a game (tests/qt/contrast.py).
measure() {
  local capture=$1 label=$2
  shift 2
  tally_from "$label ($capture)" < <(python3 "$here/contrast.py" "$capture" "$@" || true)
}

same_as_today() {
  local differ
  differ=$(compare -metric AE "$1" "$fixture" "$2" 2>&1 || true)
  [ "$differ" = 0 ] || { echo "$differ pixels differ (see $1 and $2)"; return 1; }
}

for theme in "${themes[@]}"; do
  printf '%s\n' "$theme"
  read -ra settings <<<"$(theme_settings "$theme")"
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "${settings[@]}" "$program" 2>"$work/$theme.log" &
  program_pid=$!
  window=$(DISPLAY=$display timeout 20 xdotool search --sync --onlyvisible --name '^Qorvel V1\.10' | head -1) ||
    fail "$theme: the window did not show (see $work/$theme.log)"
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")"
  crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
  if settled "$work/$theme-screen.png"; then
    convert "$work/$theme-screen.png" -crop "$crop" +repage "$work/$theme.png"
    expect "$theme: the window is today's" same_as_today "$work/$theme.png" "$work/$theme-diff.png"
    measure "$work/$theme.png" "$theme at start" start
    # A game: a black stone at (4, 4), a white one at (16, 4), point (11, 11) picked.
    click 384 272
    point 4 4; click 480 64
    point 16 4; click 480 64
    point 11 11
    DISPLAY=$display xdotool mousemove --window "$window" 300 330
    expect "$theme: the window settles in a game" settled "$work/$theme-game-screen.png"
    convert "$work/$theme-game-screen.png" -crop "$crop" +repage "$work/$theme-game.png"
    measure "$work/$theme-game.png" "$theme in a game" game
  else
    expect "$theme: the window settles" false
  fi
  expect "$theme: the program says nothing" sh -c "! grep '^qorvel:' '$work/$theme.log'"
  stop_process "$program_pid"
  program_pid=""
done
tally
