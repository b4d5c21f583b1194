#!/usr/bin/env bash
# Sourced by the test scripts (bash): `. "$(dirname "$0")/../lib.sh"` or the like.
#
# Messages and what a script needs
#   fail MESSAGE...        prints "<script>: MESSAGE" on stderr and exits 1
#   need_tools PART TOOL...  fails unless every TOOL is on the PATH, telling to run
#                          scripts/install-deps PART (test, release, extras)
#   need_locales NAME...   fails unless each locale (zh_CN.UTF-8, …) is generated; only
#                          scripts/install-deps generates them
#
# Checks and their tally (the counts are in $passed and $failed)
#   expect WHAT COMMAND... runs COMMAND (its output shows); counts a pass, or prints
#                          "FAIL [<script>] WHAT" and counts a failure
#   tally_from WHAT        reads on stdin the output of a run that closes with "N passed, N
#                          failed", prints it (that line as "WHAT: N passed, N failed") and adds
#                          its counts; a run with no such line counts as one failure
#   tally                  prints the closing "N passed, N failed"; returns 1 if anything failed
#
# A virtual X screen, on a display number it picks itself
#   start_xvfb FOLDER      sets xvfb_pid and xvfb_display (":N"); the log goes to FOLDER/xvfb.log
#   stop_xvfb              stops it (harmless when none runs); call it from the script's EXIT trap
#   on_xvfb FOLDER COMMAND...  runs COMMAND with DISPLAY on a screen of its own and returns its
#                          status; FOLDER is made if missing
#   screen_session FOLDER  a fresh FOLDER with a screen of its own in $display and a private
#                          FOLDER/runtime for the program; the EXIT trap stops $program_pid
#                          (once the script sets it) and the screen
#   settled_screen OUT DISPLAY [RECT]  captures DISPLAY's screen into OUT (ImageMagick) until
#                          two captures in a row are equal and show the window: RECT
#                          (WxH+X+Y, the window's) is not one colour, or without it the screen
#                          is not all black; fails after 10 s
#
# Input to the program's window (xdotool, on $DISPLAY)
#   click_window WINDOW X Y  a left click at pixel (X, Y) of WINDOW's client area, then a pause
#                          longer than a double-click, so that each click counts alone
#   click_point WINDOW COLUMN ROW  the same at board point (COLUMN, ROW), the middle of its
#                          press band
#
# Processes
#   stop_process PID       ends PID (SIGTERM) and waits for it; harmless when PID is empty or
#                          has ended already
#
# Packages
#   files_left LIST        prints each path of LIST (a file of `dpkg-query -L` lines, taken
#                          before a purge) that is still there: a file or link, or an empty
#                          folder, which was the package's alone (shared folders stay)
#
# A home of the test's own, so that no tool writes to the caller's
#   private_home FOLDER    points HOME and the XDG folders (config, cache, data, state, runtime)
#                          into FOLDER, made if missing
#
# Run as a command, it runs one of these functions for a caller that is no bash script:
#   tests/lib.sh on_xvfb FOLDER COMMAND...

_lib_name=$(basename "$0" .sh)

fail() { printf '%s: %s\n' "$_lib_name" "$*" >&2; exit 1; }

need_tools() {
  local part=$1 tool missing=()
  shift
  for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
  [ ${#missing[@]} -eq 0 ] || fail "${missing[*]} missing: run scripts/install-deps $part"
}

need_locales() {
  local name have
  have=$(locale -a 2>/dev/null)
  for name in "$@"; do
    # locale -a writes "zh_CN.utf8" for zh_CN.UTF-8.
    grep -qix "${name%%.*}.utf8" <<<"$have" ||
      fail "the $name locale is not generated: run scripts/install-deps test"
  done
}

passed=0
failed=0

expect() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    printf 'FAIL [%s] %s\n' "$_lib_name" "$what"
    failed=$((failed + 1))
  fi
}

tally_from() {
  local what=$1 text summary rest
  text=$(cat)
  summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' <<<"$text" | tail -n 1 || true)
  [ -z "$text" ] || grep -vE '^[0-9]+ passed, [0-9]+ failed$' <<<"$text" || true
  if [ -z "$summary" ]; then
    printf 'FAIL [%s] %s ended without a result\n' "$_lib_name" "$what"
    failed=$((failed + 1))
    return 0
  fi
  printf '%s: %s\n' "$what" "$summary"
  passed=$((passed + ${summary%% passed*}))
  rest=${summary#*, }
  failed=$((failed + ${rest%% failed}))
}

tally() {
  printf '%d passed, %d failed\n' "$passed" "$failed"
  [ "$failed" -eq 0 ]
}

xvfb_pid=""
xvfb_display=""

start_xvfb() {
  local folder=$1
  exec 3>"$folder/display"
  # Mesa, which draws for the clients' GLX in the server, keeps a shader cache in the home.
  HOME=$folder XDG_CACHE_HOME=$folder/cache \
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || fail "Xvfb did not start (see $folder/xvfb.log)"
  xvfb_display=":$(cat "$folder/display")"
}

stop_xvfb() {
  stop_process "$xvfb_pid"
  xvfb_pid=""
}

on_xvfb() {
  local folder=$1 status=0
  shift
  mkdir -p "$folder"
  start_xvfb "$folder"
  DISPLAY=$xvfb_display "$@" || status=$?
  stop_xvfb
  return "$status"
}

screen_session() {
  local folder=$1
  rm -rf "$folder"
  mkdir -p "$folder"
  program_pid=""
  trap 'stop_process "$program_pid"; stop_xvfb' EXIT
  start_xvfb "$folder"
  display=$xvfb_display
  mkdir -m 700 "$folder/runtime"
}

settled_screen() {
  local out=$1 display=$2 rect=${3:-} previous="$1.previous.png" shown
  rm -f "$previous"
  for _ in $(seq 50); do
    sleep 0.2
    DISPLAY=$display import -window root "$out" 2>/dev/null || continue
    if [ -n "$rect" ]; then
      # Until the window has painted, its rectangle is one colour.
      shown=$(convert "$out" -crop "$rect" +repage -format '%[fx:standard_deviation>0.01]' info:)
    else
      # The window lies on a black screen: until it shows, the capture is black.
      shown=$(convert "$out" -format '%[fx:mean>0.1]' info:)
    fi
    [ "$shown" = 1 ] || continue
    if [ -f "$previous" ] && [ "$(compare -metric AE "$out" "$previous" null: 2>&1 || true)" = 0 ]; then
      rm -f "$previous"
      return 0
    fi
    cp "$out" "$previous"
  done
  rm -f "$previous"
  return 1
}

click_window() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.6
}

click_point() { click_window "$1" $((16 * $2 + 1)) $((16 * $3 - 2)); }

stop_process() {
  [ -n "${1:-}" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

files_left() {
  local path
  while read -r path; do
    if [ -d "$path" ]; then
      [ -n "$(ls -A "$path")" ] || printf '%s\n' "$path"
    elif [ -e "$path" ] || [ -L "$path" ]; then
      printf '%s\n' "$path"
    fi
  done <"$1"
}

private_home() {
  local folder=$1
  mkdir -p "$folder/config" "$folder/cache" "$folder/data" "$folder/state"
  mkdir -p -m 700 "$folder/runtime"
  export HOME=$folder XDG_CONFIG_HOME=$folder/config XDG_CACHE_HOME=$folder/cache \
    XDG_DATA_HOME=$folder/data XDG_STATE_HOME=$folder/state XDG_RUNTIME_DIR=$folder/runtime
}

# Run as a command (see the top).
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  "$@"
fi
