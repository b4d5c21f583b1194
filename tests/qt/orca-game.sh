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
press() {  # press KEYS EXPECTED-REGEX (KEYS: one key, or several apart by spaces, sent at once)
  local mark keys
  mark=$(log_lines)
  read -ra keys <<<"$1"
  xdotool key --clearmodifiers "${keys[@]}"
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
# A box entered holding a number: the utterance after the box's own ("纵坐标 文本") says the
# number whole, and it is the only one that says a digit.
number_heard() {  # number_heard BOX NUMBER WHEN
  local after count
  after=$(printf '%s\n' "$heard" | awk -v box="$1" 'found { print; exit } index($0, box) { found = 1 }')
  printf '%s\n' "$after" | grep -Eq -- "$(number_regex "$2")"
  check $? "$3: $2 is said whole with the box" "$heard"
  count=$(printf '%s\n' "$heard" | grep -c '[0-9]')
  check $(( count == 1 ? 0 : 1 )) "$3: $2 is said once (digits in $count utterances)" "$heard"
}
number_regex() { printf '(^|[^0-9])%s([^0-9]|$)' "$1"; }
# What to wait for: the number said with the box, its selection after it ("12 已选中").
number_line() { printf '(^|[^0-9])%s ' "$1"; }

# Orca's command for the status bar: Orca's key (Insert) with keypad Enter, twice. Orca counts
# a press of keypad Enter just before as the first of them: the key before it must be another.
status_bar="Insert+KP_Enter Insert+KP_Enter"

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
said_once "对局开始，黑方执子" "start"
said_once "停止" "start: the focused button's new name"
press Tab 落子
# Entering the group says its caption once, as the group.
said_once "目标位置（黑方执子）" "Tab into the 目标位置 group"
enter_point 4 4
press space "黑 4,4"
said_once "黑 4,4，白方执子" "black 4,4"
enter_point 16 16
press space "白 16,16"
said_once "白 16,16，黑方执子" "white 16,16"
# Where am I (keypad Enter) on 落子 names it.
press KP_Enter "落子"
said_once "落子" "where am I on 落子"
# Into a box and out again by Tab and by Shift+Tab, holding one digit and two: each number is
# said whole as the focus enters the box.
press Tab 提子
press Tab 横坐标
type_number 7
press Tab 纵坐标
type_number 12
press Tab 停止
press shift+Tab "$(number_line 12)"
number_heard 纵坐标 12 "Shift+Tab into 纵坐标"
press shift+Tab "$(number_line 7)"
number_heard 横坐标 7 "Shift+Tab into 横坐标"
press Tab "$(number_line 12)"
number_heard 纵坐标 12 "Tab into 纵坐标"
press Tab 停止
press Tab 落子
press Tab 提子
press Tab "$(number_line 7)"
number_heard 横坐标 7 "Tab into 横坐标"
press Tab "$(number_line 12)"
press Tab 停止
press Tab 落子
press space "黑 7,12"
said_once "黑 7,12，白方执子" "black 7,12"
enter_point 3 17
press space "白 3,17"
said_once "白 3,17，黑方执子" "white 3,17"
# Orca's status-bar command (after its title) says the last announcement, which tells the
# turn, once.
press "$status_bar" "白 3,17，黑方执子 "
said_once "白 3,17，黑方执子" "the status bar after white 3,17"
# Flat review, a line up from 落子 at a time, reaches the board and reads its stones; the
# board's text keeps its words apart by spaces, and a stone's own space is a word joiner, which
# says nothing: the line is the board's words.
joiner=$'\u2060'
board_words=("棋盘：" "黑${joiner}4,4；" "黑${joiner}7,12；" "白${joiner}16,16；" "白${joiner}3,17")
board_line="${board_words[*]}"
board_read=1
for _ in 1 2 3 4; do
  press KP_Home "."
  printf '%s\n' "$heard" | grep -qF -- "$board_line" && { board_read=0; break; }
done
check $board_read "flat review reads the board as ${board_line//$joiner/ }" "$heard"
! printf '%s\n' "$heard" | grep -q '[╔╗╚╝╦╩╠╣╬╋]'
check $? "flat review says no line of the board" "$heard"
press KP_Up "棋盘："
said_once "$board_line" "flat review's current line (keypad 8) on the board"
# Review by word (keypad 4, 5, 6): each stone is one word, with its own colour.
press KP_Begin .
words=("$heard")
for _ in $(seq $((${#board_words[@]} - 1))); do
  press KP_Right .
  words+=("$heard")
done
for index in "${!board_words[@]}"; do
  [ "${words[index]%" "}" = "${board_words[index]}" ]  # a word is said with the space after it
  check $? "word review: word $((index + 1)) is ${board_words[index]//$joiner/ }" "${words[index]}"
done
press KP_Left "^${board_words[-2]}"
said_once "${board_words[-2]}" "word review: keypad 4 goes back a stone"
enter_point 4 4
press space "$ok_button"
said_once "此处已有棋子" "4,4 again"
printf '%s\n' "$heard" | grep -qF "$ok_button"
check $? "4,4 again: the box's button is said as $ok_button" "$heard"
no_announcement "4,4 again"
press Return 落子
no_announcement "the box closed"
said_once "落子" "the box closed: the focus is back on 落子"
said_once "目标位置（黑方执子）" "the box closed: the group's caption"
enter_point 16 16
press Tab 提子
press space 已提走
said_once "白 16,16 已提走" "remove 16,16"
# After a removal the status bar adds the turn, which the words of the removal do not say.
press "$status_bar" "已提走，黑方执子"
said_once "白 16,16 已提走，黑方执子" "the status bar after the removal"
press Tab 横坐标
press Tab 纵坐标
press Tab 停止
press space 对局停止
said_once "对局停止" "stop"
said_once "开始" "stop: the focused button's new name"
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
# What Orca was sent, it could read: no object in place of a text.
bad=$(tr -d '\r' <"$log" | grep -ac "bad content sent to speak" || true)
check $(( bad == 0 ? 0 : 1 )) "Orca's log has no \"bad content sent to speak()\" (it has $bad)"
