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
# A virtual X screen, on a display number it picks itself: the one way the scripts get one
#   screen_session FOLDER  a fresh FOLDER (emptied if it exists) with a screen of its own, its
#                          name (":N") in $display, its log in FOLDER/xvfb.log, and a private
#                          FOLDER/runtime for the program; the screen is stopped at exit
#                          (on_exit). Called again, it stops the screen it started before
#   on_xvfb FOLDER COMMAND...  runs COMMAND with DISPLAY on a screen_session of its own in
#                          FOLDER and returns its status; the screen ends with it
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
# Processes, and what a script undoes when it ends
#   stop_process PID       ends PID (SIGTERM) and waits for it; harmless when PID is empty or
#                          has ended already
#   on_exit COMMAND        adds COMMAND (a string, evaluated then, so "$var" is read at exit)
#                          to what the script runs when it exits: the last added runs first,
#                          and every one runs even if another fails; the exit status stays.
#                          The script's one EXIT trap: set no other (a `trap ... EXIT` would
#                          drop these). A subshell starts with none of its parent's
#
# Packages
#   apt_or_stop WHAT COMMAND...  runs COMMAND (an apt-get call); when it fails, stops the
#                          script with one line: "apt could not WHAT:" and why, the lock another
#                          process holds, the dependencies apt cannot meet, or apt's first error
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

_lib_xvfb_pid=""

screen_session() {
  local folder=$1
  # A subshell's screen is its own: the parent's is not stopped, and it is stopped at the
  # subshell's exit.
  if [ "${_lib_xvfb_owner:-}" != "$BASHPID" ]; then
    _lib_xvfb_pid=""
    _lib_xvfb_owner=$BASHPID
    on_exit _lib_stop_xvfb
  fi
  _lib_stop_xvfb
  rm -rf "$folder"
  mkdir -p "$folder"
  exec 3>"$folder/display"
  # Mesa, which draws for the clients' GLX in the server, keeps a shader cache in the home.
  HOME=$folder XDG_CACHE_HOME=$folder/cache \
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$folder/xvfb.log" 2>&1 &
  _lib_xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
  [ -s "$folder/display" ] || fail "Xvfb did not start (see $folder/xvfb.log)"
  display=":$(cat "$folder/display")"
  mkdir -m 700 "$folder/runtime"
}

_lib_stop_xvfb() {
  stop_process "$_lib_xvfb_pid"
  _lib_xvfb_pid=""
}

on_xvfb() {
  local folder=$1
  shift
  # In a subshell: its screen, and the exit command that stops it, end with it.
  ( screen_session "$folder"; DISPLAY=$display "$@" )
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

_lib_exit_commands=()
_lib_exit_owner=""

on_exit() {
  # A subshell inherits the list but not the trap: it starts a list of its own.
  [ "$_lib_exit_owner" = "$BASHPID" ] || { _lib_exit_commands=(); _lib_exit_owner=$BASHPID; }
  _lib_exit_commands=("$1" "${_lib_exit_commands[@]}")
  trap _lib_run_exit_commands EXIT
}

_lib_run_exit_commands() {
  local command
  for command in "${_lib_exit_commands[@]}"; do eval "$command" || true; done
}

apt_or_stop() {
  local what=$1 output reason
  shift
  output=$("$@" 2>&1) && return 0
  if grep -Eq 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' <<<"$output"; then
    fail "apt could not $what: another process holds the package manager's lock$(_lib_dpkg_lock_holder "$output"): run it again once that one is done"
  fi
  # "The following packages have unmet dependencies:", then one line per dependency, then "E:".
  reason=$(sed -n '/have unmet dependencies:/,/^E:/{/unmet dependencies:/d;/^E:/d;s/^ *//;s/ *$//;p}' <<<"$output" |
    paste -sd ';' - | sed 's/;/; /g')
  if [ -n "$reason" ]; then
    fail "apt could not $what: a dependency cannot be met ($reason): install it from a source apt knows, or fix the package's Depends"
  fi
  reason=$(grep -m 1 '^E: ' <<<"$output") || reason=$(tail -n 1 <<<"$output")
  fail "apt could not $what: ${reason#E: }"
}

# " (/var/lib/dpkg/lock-frontend, held by process PID, COMMAND)": as apt's OUTPUT says while it
# waits ("Could not get lock FILE. It is held by process PID (COMMAND)"), or else the first of
# dpkg's lock files a process holds now (the kernel's list of POSIX locks names it by inode),
# or else just the lock file.
_lib_dpkg_lock_holder() {
  local said file inode pid
  said=$(grep -o 'Could not get lock [^ ]*\. It is held by process [0-9]* ([^)]*)' <<<"$1" | tail -n 1)
  if [ -n "$said" ]; then
    sed -E 's/Could not get lock (.*)\. It is held by process ([0-9]+) \((.*)\)/ (\1, held by process \2, \3)/' <<<"$said"
    return
  fi
  for file in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
    inode=$(stat -c %i "$file" 2>/dev/null) || continue
    pid=$(awk -v inode="$inode" '$2 == "POSIX" && $6 ~ (":" inode "$") { print $5; exit }' /proc/locks 2>/dev/null)
    if [ -n "$pid" ]; then
      printf ' (%s, held by process %s, %s)' "$file" "$pid" "$(ps -o comm= -p "$pid" 2>/dev/null || echo ended)"
      return
    fi
  done
  printf ' (/var/lib/dpkg/lock-frontend)'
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
