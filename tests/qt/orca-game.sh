#!/usr/bin/env bash
# One game played from the keyboard with Orca listening, inside the private session that
# run-orca.sh prepares (display, window manager, session bus, locale, home). After every key
# it waits until Orca has said what the key should make it say, then a moment more, and checks
# the lines Orca spoke for that key. Its report, one line per failed check and the closing
# "N passed, N failed", goes to SESSION-FOLDER/report.
#   tests/qt/orca-game.sh PROGRAM SESSION-FOLDER
set -uo pipefail
program=$1
session=$2
log="$session/orca.log"
: >"$session/report"
. "$(dirname "$0")/../lib.sh"
orca_pid=""
program_pid=""

finish() {
  stop_process "$program_pid"
  # Orca does not end on SIGTERM. Only this test's own Orca is killed, by its PID.
  if [ -n "$orca_pid" ]; then
    kill -KILL "$orca_pid" 2>/dev/null
    wait "$orca_pid" 2>/dev/null
  fi
  tally >>"$session/report"
}
on_exit finish

check() {  # check CONDITION-STATUS WHAT [HEARD]
  {
    expect "$2 ($LANG)" test "$1" -eq 0
    [ "$1" -eq 0 ] || [ -z "${3:-}" ] || printf '%s\n' "$3" | sed 's/^/    heard: /'
  } >>"$session/report"
}

# What Orca said, one utterance a line, from line $1 of its log on.
spoken_since() {
  tail -n +"$(($1 + 1))" "$log" | tr -d '\r' | grep -a "SPEECH OUTPUT: '" |
    sed -E "s/.*SPEECH OUTPUT: '(.*)' ?\[?\{.*/\1/"
}
log_lines() { tr -d '\r' <"$log" | wc -l; }

# Presses a key and waits until Orca says something that matches an extended regular
# expression; then gives it 0.3 s more, so that anything said twice is heard too. What Orca
# said for the key is left in $heard.
heard=""
press() {  # press KEY EXPECTED-REGEX
  local mark
  mark=$(log_lines)
  xdotool key --clearmodifiers "$1"
  for _ in $(seq 50); do
    spoken_since "$mark" | grep -Eq -- "$2" && break
    sleep 0.1
  done
  sleep 0.3
  heard=$(spoken_since "$mark")
}

said_once() {  # said_once TEXT WHEN: exactly one utterance holds TEXT
  local count
  count=$(printf '%s\n' "$heard" | grep -cF -- "$1")
  check $(( count == 1 ? 0 : 1 )) "$2: \"$1\" said once (said $count times)" "$heard"
}
# What an announcement says; a refused move must say none of it.
announcement='[，,](黑|白)方执子|已提走|对局(开始|停止)|棋盘：'
no_announcement() {  # no_announcement WHEN
  ! printf '%s\n' "$heard" | grep -Eq -- "$announcement"
  check $? "$1: no announcement" "$heard"
}

# Types two digits into the box that has the focus (Tab selected its text, so they replace it).
type_number() {
  local digit
  for digit in $(printf '%s' "$1" | fold -w1); do press "$digit" "^$digit"; done
}

# From 落子: both boxes filled in, back on 落子 (boxes, then 停止, then 落子 in Tab order).
enter_point() {  # enter_point X Y
  press Tab 提子
  press Tab 横坐标
  type_number "$1"
  press Tab 纵坐标
  type_number "$2"
  press Tab 停止
  press Tab 落子
}

case "$LANG" in
  zh_CN*|zh_TW*) ok_button=确定 ;;
  *) ok_button=OK ;;
esac

# Orca with a settings folder of its own, so it asks nothing and finds no one's settings. Its
# log goes to a pseudo-terminal (script), where it is written line by line; on a plain file it
# is block-buffered and its tail is lost when Orca is killed. Orca refuses to start while any
# other Orca of the same user runs on the machine, so where a PID namespace can be had it gets
# one, in which it sees no other; killing unshare there kills everything inside.
launch="echo \$\$ >'$session/orca.pid'; exec orca -u '$session/orca' --debug-file /dev/stdout"
if unshare --pid --fork --mount-proc --kill-child=SIGKILL true 2>/dev/null; then
  unshare --pid --fork --mount-proc --kill-child=SIGKILL \
    script -q -f -c "$launch" "$log" >/dev/null 2>&1 &
  orca_pid=$!
else
  script -q -f -c "$launch" "$log" >/dev/null 2>&1 &
  for _ in $(seq 50); do [ -s "$session/orca.pid" ] && break; sleep 0.1; done
  orca_pid=$(cat "$session/orca.pid" 2>/dev/null)
fi
for _ in $(seq 300); do grep -aq "ORCA: Starting registry" "$log" 2>/dev/null && break; sleep 0.1; done
if ! grep -aq "ORCA: Starting registry" "$log" 2>/dev/null; then
  check 1 "Orca starts (its log: $log)" "$(tail -n 5 "$log" 2>/dev/null | tr -d '\r')"
  exit 1
fi

mark=$(log_lines)
"$program" >"$session/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do spoken_since "$mark" | grep -q "开始" && break; sleep 0.1; done
sleep 0.5
heard=$(spoken_since "$mark")
printf '%s\n' "$heard" | grep -q "Qorvel V1.10 - Velmar技术组"
check $? "the window's title is said when it opens" "$heard"
printf '%s\n' "$heard" | grep -q "开始"
check $? "the focused 开始 is said when the window opens" "$heard"

press space 对局开始
said_once "停止，对局开始，黑方执子" "start"
press Tab 落子
enter_point 4 4
press space "黑 4,4"
said_once "黑 4,4，白方执子" "black 4,4"
enter_point 16 16
press space "白 16,16"
said_once "白 16,16，黑方执子" "white 16,16"
# Where am I (keypad Enter) on 落子 says the group's caption: whose turn it is.
press KP_Enter "目标位置（黑方执子）"
said_once "目标位置（黑方执子）" "where am I on 落子"
# Flat review, a line up from 落子 at a time, reaches the board and reads its stones.
board_read=1
for _ in 1 2 3 4; do
  press KP_Home "."
  printf '%s\n' "$heard" | grep -qF "棋盘：黑 4,4；白 16,16" && { board_read=0; break; }
done
check $board_read "flat review reads the board as 棋盘：黑 4,4；白 16,16" "$heard"
! printf '%s\n' "$heard" | grep -q '[╔╗╚╝╦╩╠╣╬╋]'
check $? "flat review says no line of the board" "$heard"
press KP_Up "棋盘："
said_once "棋盘：黑 4,4；白 16,16" "flat review's current line (keypad 8) on the board"
enter_point 4 4
press space 此处已有棋子
said_once "此处已有棋子" "4,4 again"
printf '%s\n' "$heard" | grep -qF "$ok_button"
check $? "4,4 again: the box's button is said as $ok_button" "$heard"
no_announcement "4,4 again"
press Return 落子
no_announcement "the box closed"
said_once "落子" "the box closed: the focus is back on 落子"
enter_point 16 16
press Tab 提子
press space 已提走
said_once "白 16,16 已提走" "remove 16,16"
press Tab 横坐标
press Tab 纵坐标
press Tab 停止
press space 对局停止
said_once "开始，对局停止" "stop"
press Tab 重置
press space "棋盘："
said_once "棋盘：空棋盘" "reset"
press Escape .
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program_pid" 2>/dev/null; then
  check 1 "Esc closes the window and ends the program"
else
  wait "$program_pid"
  code=$?
  program_pid=""
  check $(( code == 0 ? 0 : 1 )) "Esc closes the window and the program exits with 0 (exit code $code)"
fi
