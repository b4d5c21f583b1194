#!/usr/bin/env bash
# The Linux program's window is the same pixels in every locale its players use and with no
# locale at all: the real program is started on a virtual X screen once per locale, the
# screen is captured when it has settled, and every capture must equal the first. No run may
# say that the program's face is missing.
#   tests/qt/locale-screens.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
locales=(zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8 C.UTF-8 none)

. "$(dirname "$0")/../lib.sh"
need_tools test Xvfb import compare
need_locales zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8

screen_session "$work"
program_pid=""
on_exit 'stop_process "$program_pid"'

# Captures the screen until it has settled with the window shown (tests/lib.sh).
settled() { settled_screen "$1" "$display"; }

# One locale's window: it shows and settles, the program says nothing of a missing face, and
# the capture is the first locale's, pixel for pixel.
same_window() {
  local name=$1 differ
  settled "$work/$name.png" || { echo "$name: the window did not show or did not settle"; return 1; }
  if grep '^qorvel:' "$work/$name.log"; then return 1; fi
  [ "$name" != "${locales[0]}" ] || return 0
  differ=$(compare -metric AE "$work/$name.png" "$work/${locales[0]}.png" "$work/$name-diff.png" 2>&1 || true)
  [ "$differ" = 0 ] || { echo "$name: $differ pixels differ (see $work/$name-diff.png)"; return 1; }
}

for name in "${locales[@]}"; do
  settings=()
  [ "$name" = none ] || settings=(LANG="$name" LC_ALL="$name")
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    "${settings[@]}" "$program" 2>"$work/$name.log" &
  program_pid=$!
  expect "$name: the window shows, settles and equals ${locales[0]}'s" same_window "$name"
  stop_process "$program_pid"
  program_pid=""
done
tally
