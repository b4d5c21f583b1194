#!/usr/bin/env bash
# The real program under one Wayland compositor as a desktop runs it (tests/qt/compositor.sh:
# nested in a virtual X screen, with XWayland), played with the mouse and the keyboard through
# the compositor's own window, natively on Wayland and through XWayland (QT_QPA_PLATFORM set,
# so that the program's own choice plays no part), and checked from captures of the screen:
# - it opens; a stone goes down by the mouse and one by the keyboard;
# - a move on an occupied point opens the refusal box, and after a click on the board away from
#   the box, the box is still on screen, over the window; Return closes it and the window takes
#   a move again; the same for a second refusal (the kept box shown again); Esc then ends the
#   program with exit code 0;
# - the compositor's title bar offers no maximise button (Qt's own, drawn where a compositor
#   draws none, is recorded but not held to it); where Qt draws its own, pressing the box's
#   maximise button leaves the program running and the box at its own size over the window;
# - it opens and ends on Esc with exit code 0 RUNS times in a row;
# - left to choose its platform, it runs on XWayland where the compositor draws no title bars
#   (Weston, mutter) and natively where it does (KWin, sway); under Weston with no X server it
#   still opens, natively;
# - under Weston, with a dark GTK set-up (the gtk3 platform theme, Adwaita-dark and
#   prefer-dark in GSettings) it is the same picture as the default window;
# - under sway, its Wayland app id names the desktop entry the package installs.
# A table of what happened, one line a way, goes to WORK-FOLDER/table.md; the captures stay
# in WORK-FOLDER, named COMPOSITOR-WAY-*.png.
#   tests/qt/under-compositor.sh weston|mutter|kwin|sway PROGRAM WORK-FOLDER APP-ID [RUNS-NATIVE RUNS-XWAYLAND [WAYS]]
# WAYS, "wayland xcb" unless given, are the platforms the program is played on.
set -euo pipefail
name=$1
program=$2
work=$3
app_id=$4
runs_native=${5:-3}
runs_xwayland=${6:-3}
ways=${7:-wayland xcb}
here=$(cd "$(dirname "$0")" && pwd)
window_picture=$here/default-window.png
box_picture=$here/refusal-box.png
# Qt's own title bar's minimise, maximise and close buttons, as an active window has them.
title_buttons_picture=$here/qt-title-buttons.png
. "$here/../lib.sh"
. "$here/compositor.sh"
need_tools test import convert identify xdotool python3

rm -rf "$work"
mkdir -p "$work"
program_pid=""
find_picture() { python3 "$here/find_picture.py" "$@"; }

# The client area's size, as the default window's picture has it.
read -r window_width window_height < <(identify -format '%w %h\n' "$window_picture")
read -r box_width box_height < <(identify -format '%w %h\n' "$box_picture")

# Input and captures go through the virtual X screen the compositor's output fills. The pointer
# rests where no window goes: the compositors draw it into the output.
park() { DISPLAY=$display xdotool mousemove "$rest_x" "$rest_y"; }
# PNG at its fastest compression: the default takes seconds over a gradient background.
capture() { park; sleep 0.2; DISPLAY=$display import -window root -quality 10 "$1"; }
# A click at a pixel of the client area, or at a board point (the middle of its press band).
# The pointer comes from its corner: XWayland under sway places a press that comes with the
# pointer's entry where the pointer was before, so it moves within the window first.
click() {
  DISPLAY=$display xdotool mousemove $((left + $1 + 1)) $((top + $2)) sleep 0.1 mousemove $((left + $1)) $((top + $2)) \
    sleep 0.1 click 1
  sleep 0.6
}
point() { click $((16 * $1 + 1)) $((16 * $2 - 2)); }
key() { DISPLAY=$display xdotool key "$@"; sleep 0.3; }

# Waits until the window shows, the board as the default window's: sets left and top, its
# client area's place on the screen.
window_shown() {
  local place
  for _ in $(seq 40); do
    kill -0 "$program_pid" 2>/dev/null || return 1
    capture "$1"
    place=$(find_picture find "$1" "$window_picture" 0 0 330 "$window_height") && break
    sleep 0.2
  done
  [ -n "${place:-}" ] || return 1
  read -r left top <<<"$place"
}

# The refusal box's icon and text (its upper half) on the screen: sets box_left and box_top.
box_shown() {
  local place
  place=$(find_picture find "$1" "$box_picture" 0 0 "$box_width" $((box_height / 2))) || return 1
  read -r box_left box_top <<<"$place"
}
box_over_window() {
  box_shown "$1" || { echo "no refusal box on the screen (see $1)"; return 1; }
  [ "$box_left" -lt $((left + window_width)) ] && [ $((box_left + box_width)) -gt "$left" ] &&
    [ "$box_top" -lt $((top + window_height)) ] && [ $((box_top + box_height)) -gt "$top" ] ||
    { echo "the box is at $box_left,$box_top, away from the window at $left,$top (see $1)"; return 1; }
}

# A click on the board while the box is open, at a board point outside the box as it shows
# (the compositors centre the box over the window, on the board's right part, so a fixed point
# could land on the box): then the box must still be on screen over the window.
board_clicked_box_over_window() {
  local before=$work/$label-box-before-click.png after=$work/$label-box-after-click.png
  box_appears "$before" || { echo "no refusal box after a refused move (see $before)"; return 1; }
  # The box's window reaches beyond its found icon and text (frame, margins, button): a point
  # counts as outside when it is at least this far from them.
  local margin=40 column_row column row x y
  for column_row in "2 2" "18 2" "2 18" "18 18"; do
    read -r column row <<<"$column_row"
    x=$((left + 16 * column + 1)) y=$((top + 16 * row - 2))
    if [ "$x" -lt $((box_left - margin)) ] || [ "$x" -ge $((box_left + box_width + margin)) ] ||
      [ "$y" -lt $((box_top - margin)) ] || [ "$y" -ge $((box_top + box_height + margin)) ]; then
      echo "$label: the box at $box_left,$box_top; a click on board point $column,$row at $x,$y"
      point "$column" "$row"
      capture "$after"
      box_over_window "$after"
      return
    fi
  done
  echo "every board corner is under the box at $box_left,$box_top (see $before)"
  return 1
}

# Where Qt's own title bar's buttons stand above the box found in CAPTURE, as "X Y" from the
# box's found corner; the strip searched is saved beside CAPTURE.
box_title_buttons() {
  local strip=${1%.png}-title.png
  convert "$1" -crop "400x40+$box_left+$((box_top - 40))" +repage "$strip"
  find_picture find "$strip" "$title_buttons_picture"
}

# Qt's own title bar offers to maximise the box too (Weston ends a program whose window keeps
# its size then): after a press of that button the program runs on, and the box is over the
# window with its buttons where they were, at its own size.
box_maximise_refused() {
  local before=$work/$label-box-before-maximise.png after=$work/$label-box-after-maximise.png x y place
  capture "$before"
  box_shown "$before" || { echo "no refusal box before its maximise button is pressed (see $before)"; return 1; }
  place=$(box_title_buttons "$before") || { echo "no title bar buttons above the box (see ${before%.png}-title.png)"; return 1; }
  read -r x y <<<"$place"
  # The maximise button is the middle one.
  x=$((box_left + x + 35)) y=$((box_top - 40 + y + 10))
  DISPLAY=$display xdotool mousemove $((x + 1)) "$y" sleep 0.1 mousemove "$x" "$y" sleep 0.1 click 1
  sleep 1
  capture "$after"
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended when the box's maximise button was pressed (see $work/$label.log)"; return 1; }
  box_over_window "$after" || return 1
  [ "$(box_title_buttons "$after")" = "$place" ] ||
    { echo "the box's title bar buttons moved from $place (see ${after%.png}-title.png): the box kept another size"; return 1; }
}

# A stone at a board point, from the middle of its cell (10 x 10 pixels) against the empty
# board's: a black stone is dark there (an empty point is light; the star points, dark, are
# not used); a white one is a ring, which leaves it light but changes it.
stone_at() {  # stone_at CAPTURE COLUMN ROW black|white
  local mean differ
  read -r mean differ < <(find_picture cell "$1" "$left" "$top" "$window_picture" $((16 * $2 - 4)) $((16 * $3 - 7)) 10 10)
  case $4 in
    black) awk -v m="$mean" 'BEGIN { exit !(m < 0.3) }' ;;
    white) awk -v m="$mean" -v d="$differ" 'BEGIN { exit !(m > 0.5 && d >= 10) }' ;;
  esac || { echo "no $4 stone at ($2, $3): the middle of its cell has a mean luminance of $mean, $differ pixels unlike the empty board's (see $1)"; return 1; }
}

# Waits up to 5 s for the program to end; its status, or 124 if it still runs (it is then ended).
ended_with() {
  local status=0
  for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    stop_process "$program_pid"
    status=124
  else
    wait "$program_pid" || status=$?
  fi
  program_pid=""
  echo "$status"
}

# Waits until no window of an earlier run shows: the compositor may take a moment to take it off.
window_gone() {
  for _ in $(seq 25); do
    capture "$work/screen.png"
    find_picture find "$work/screen.png" "$window_picture" 0 0 330 "$window_height" >/dev/null || return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 3 s until the refusal box is off the screen, the last capture in CAPTURE. Weston
# keeps the picture of a closed X window on the screen for up to about a second after the
# program has hidden it (the program takes the key and hides the box at once, and gets the
# window's focus back when the picture goes), longer than one capture's wait.
box_gone() {
  for _ in $(seq 15); do
    capture "$1"
    box_shown "$1" || return 0
    sleep 0.2
  done
  return 1
}

# Waits up to 3 s until the refusal box shows, the last capture in CAPTURE: KWin's XWayland can
# take over a second to map the box again.
box_appears() {
  for _ in $(seq 15); do
    capture "$1"
    box_shown "$1" && return 0
    sleep 0.2
  done
  return 1
}

start_program() {  # start_program LOG ENVIRONMENT...
  local log=$1
  shift
  window_gone || fail "a window of an earlier run is still on the screen (see $work/screen.png)"
  client_command env LC_ALL=C.UTF-8 XDG_SESSION_TYPE=wayland "$@" "$program"
  "${client[@]}" >"$log" 2>&1 &
  program_pid=$!
}

# The window runs on XWayland when XWayland's server holds it.
on_xwayland() { in_compositor xdotool search --name '^Qorvel V1\.10' >/dev/null 2>&1; }

# The title bar's buttons, counted from a capture (find_picture.py): every frame here shows a
# subset of minimise, maximise and close, and close always but on sway, which shows none; so
# three buttons mean a maximise button.
maximise_shown() {
  local count
  count=$(find_picture buttons "$1" "$left" "$top" "$window_width")
  convert "$1" -crop "$((window_width + 8))x40+$((left - 4))+$((top - 40))" +repage "${1%.png}-title-bar.png"
  [ "$count" -ge 3 ]
}

table=$work/table.md
printf '| compositor | way | opens | stone by mouse | stone by keyboard | box over the window after a click | box maximise refused | Return closes it | a second box over the window, closed by Return | Esc, exit 0 | maximise button | open-and-Esc runs |\n|---|---|---|---|---|---|---|---|---|---|---|---|\n' >"$table"
row=()
note() { row+=("$1"); }  # one cell of the way's line in the table
check() {  # check WHAT COMMAND...: a check, and its result in the table
  local what=$1
  shift
  if "$@"; then note yes; passed=$((passed + 1)); else note no; printf 'FAIL [%s] %s: %s\n' "$_lib_name" "$name $way" "$what"; failed=$((failed + 1)); fi
}

start_compositor "$name" "$work/compositor"
# At exit the program ends first.
on_exit 'stop_process "$program_pid"'
if ! in_compositor test -x "$program"; then
  # The user sway runs as cannot reach it (a build tree in root's home): a copy can.
  cp "$program" "$compositor_folder/qorvel"
  program=$compositor_folder/qorvel
fi
echo "$name: on $display, XWayland on $(xwayland_display) in its namespace"

for way in $ways; do
  row=()
  label=$name-$way
  [ "$way" = xcb ] && label=$name-xwayland
  start_program "$work/$label.log" QT_QPA_PLATFORM="$way"
  check "the window opens (see $work/$label.log)" window_shown "$work/$label-start.png"
  if [ "${#row[@]}" -gt 0 ] && [ "${row[0]}" = yes ]; then
    if maximise_shown "$work/$label-start.png"; then maximised=yes; else maximised=no; fi
    click 384 272  # 开始
    point 5 3; click 480 64  # 落子
    capture "$work/$label-mouse.png"
    check "a stone by the mouse" stone_at "$work/$label-mouse.png" 5 3 black
    # From 落子, which the click left with the focus: Tab to 提子, to the column's box; the
    # row's box; 停止; 落子, pressed with the space bar.
    key Tab Tab 1 5 Tab 3 Tab Tab space
    capture "$work/$label-keyboard.png"
    check "a stone by the keyboard" stone_at "$work/$label-keyboard.png" 15 3 white
    # A move on the black stone's point is refused; then a click on the board, away from the box.
    point 5 3; click 480 64
    check "the box is on screen over the window after a click on the board" board_clicked_box_over_window
    if [ "$way" = wayland ] && [ "$maximised" = yes ]; then
      check "the box's maximise button leaves it at its own size" box_maximise_refused
    else
      note -
    fi
    key Return
    box_gone "$work/$label-after-return.png" || true
    point 11 12; click 480 64
    capture "$work/$label-after-return-move.png"
    returned() {
      # A window gone leaves a background dark enough to pass for a black stone.
      kill -0 "$program_pid" 2>/dev/null || { echo "the program has ended (see $work/$label.log)"; return 1; }
      ! box_shown "$work/$label-after-return.png" && stone_at "$work/$label-after-return-move.png" 11 12 black
    }
    check "Return closes the box and the window takes a move again" returned
    # The box, kept, shows again for the next refusal: a new window each time for the
    # compositor, which must again open it over the window and give it the keys.
    point 11 12; click 480 64
    again() {
      box_appears "$work/$label-second-box.png"
      box_over_window "$work/$label-second-box.png" || return 1
      key Return
      box_gone "$work/$label-second-box-after-return.png" || { echo "Return left the second box on the screen (see $work/$label-second-box-after-return.png)"; return 1; }
    }
    check "a second refusal box opens over the window, and Return closes it" again
    key Escape
    status=$(ended_with)
    check "Esc ends the program with exit code 0 (it ended with $status)" test "$status" = 0
    if [ "$way" = xcb ] || [ "$name" = kwin ] || [ "$name" = sway ]; then
      # The compositor draws the frame: a fixed window gets no maximise button.
      expect "$name $way: no maximise button (see $work/$label-start-title-bar.png)" test "$maximised" = no
      note "$maximised"
    else
      note "$maximised (Qt's own title bar)"
    fi
  else
    stop_process "$program_pid"; program_pid=""
    for _ in 1 2 3 4 5 6 7 8; do note -; done
  fi
  # Opened and ended on Esc, RUNS times.
  runs=$runs_native
  [ "$way" = xcb ] && runs=$runs_xwayland
  good=0
  started=$SECONDS
  for run in $(seq "$runs"); do
    start_program "$work/$label-run.log" QT_QPA_PLATFORM="$way"
    if window_shown "$work/$label-run.png"; then key Escape; fi
    status=$(ended_with)
    if [ "$status" = 0 ]; then good=$((good + 1)); else echo "$label run $run: ended with $status (see $work/$label-run.log)"; cp "$work/$label-run.log" "$work/$label-run-$run.log"; fi
  done
  echo "$label: $runs runs in $((SECONDS - started)) s"
  expect "$label: $good of $runs runs opened and ended on Esc with exit code 0" test "$good" = "$runs"
  note "$good/$runs"
  printf '| %s | %s | %s |\n' "$name" "${way/xcb/XWayland}" "$(IFS='|'; echo "${row[*]}" | sed 's/|/ | /g')" | tee -a "$table"
done

# Left to choose: XWayland where the compositor draws no title bars, natively where it does.
case $name in weston | mutter) wanted=XWayland ;; *) wanted=Wayland ;; esac
start_program "$work/$name-own-choice.log"
if window_shown "$work/$name-own-choice.png"; then
  if on_xwayland; then chose=XWayland; else chose=Wayland; fi
  if maximise_shown "$work/$name-own-choice.png"; then maximised=yes; else maximised=no; fi
  expect "$name: left to choose, it runs on $wanted (it chose $chose)" test "$chose" = "$wanted"
  expect "$name: left to choose, no maximise button (see $work/$name-own-choice-title-bar.png)" test "$maximised" = no
  key Escape
else
  chose="did not open"; maximised=-
  expect "$name: left to choose, the window opens (see $work/$name-own-choice.log)" false
fi
status=$(ended_with)
printf '\n%s, own choice: %s, maximise button: %s, exit %s\n' "$name" "$chose" "$maximised" "$status" | tee -a "$table"

if [ "$name" = sway ]; then
  start_program "$work/sway-app-id.log" QT_QPA_PLATFORM=wayland
  if window_shown "$work/sway-app-id.png"; then
    tree=$(in_compositor swaymsg -s "$(echo "$compositor_folder"/home/runtime/sway-ipc.*.sock)" -t get_tree)
    seen=$(grep -o '"app_id": *"[^"]*"' <<<"$tree" | sed 's/.*"\([^"]*\)"$/\1/' | grep -v '^$' | head -n 1)
    expect "sway: the app id names the desktop entry $app_id.desktop (it is \"$seen\")" test "$seen" = "$app_id"
    key Escape
  else
    expect "sway: the window opens (see $work/sway-app-id.log)" false
  fi
  ended_with >/dev/null
fi

if [ "$name" = weston ]; then
  # A dark GTK set-up, as GNOME's users have it, read through GSettings' keyfile back end.
  mkdir -p "$work/dark/config/glib-2.0/settings"
  printf "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\ngtk-theme='Adwaita-dark'\n" \
    >"$work/dark/config/glib-2.0/settings/keyfile"
  printf '[Settings]\ngtk-application-prefer-dark-theme=1\ngtk-theme-name=Adwaita-dark\n' >"$work/dark/settings.ini"
  mkdir -p "$work/dark/config/gtk-3.0" && cp "$work/dark/settings.ini" "$work/dark/config/gtk-3.0/settings.ini"
  start_program "$work/weston-dark-gtk.log" QT_QPA_PLATFORM=wayland QT_QPA_PLATFORMTHEME=gtk3 \
    GSETTINGS_BACKEND=keyfile XDG_CONFIG_HOME="$work/dark/config"
  same_as_default() {
    local shown
    for _ in $(seq 30); do
      capture "$work/weston-dark-gtk.png"
      find_picture find "$work/weston-dark-gtk.png" "$window_picture" >/dev/null && return 0
      # Until the window shows, and while it shows another picture.
      shown=$(convert "$work/weston-dark-gtk.png" -crop "${compositor_width}x${compositor_height}+0+0" -format '%[fx:mean]' info:)
      sleep 0.3
    done
    echo "the default window's picture is nowhere on the screen (see $work/weston-dark-gtk.png; the screen's mean is $shown)"
    return 1
  }
  expect "weston: under a dark GTK set-up the window is the default window's picture" same_as_default
  key Escape
  ended_with >/dev/null

  # With no X server to reach, it opens natively, with Qt's own title bar.
  stop_compositor
  start_compositor weston "$work/compositor-without-x" --no-xwayland
  start_program "$work/weston-without-x.log"
  expect "weston without XWayland: left to choose, the window opens natively (see $work/weston-without-x.log)" \
    window_shown "$work/weston-without-x.png"
  key Escape
  status=$(ended_with)
  expect "weston without XWayland: Esc ends it with exit code 0 (it ended with $status)" test "$status" = 0
fi
tally
