#!/usr/bin/env bash
# One game played from the keyboard with Orca listening, inside the private session that
# run-orca.sh prepares (display, window manager, session bus, locale, home). After every key
# it waits until Orca has said what the key should make it say, then a moment more, and checks
# the lines Orca spoke for that key. Its report, one line per failed check and the closing
# "N passed, N failed", goes to SESSION-FOLDER/report.
# PROGRAM is the Linux program, or the address of the browser program's page, which is then
# played in Chromium: the same game, the same words, where a page has what the window has.
#   tests/qt/orca-game.sh PROGRAM SESSION-FOLDER
set -uo pipefail
program=$1
session=$2
case "$program" in
  http://*) browser=1 ;;
  *) browser=0 ;;
esac
log="$session/orca.log"
: >"$session/report"
. "$(dirname "$0")/../lib.sh"
orca_pid=""
program_pid=""
browser_pid=""

finish() {
  stop_process "$program_pid"
  stop_process "$browser_pid"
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
  # What follows the box's name: the rest of its utterance (a page's box is said with its
  # number, "纵坐标 输入 12"), and the utterance after it.
  after=$(printf '%s\n' "$heard" |
    awk -v box="$1" 'found { print; exit } (at = index($0, box)) { print substr($0, at + length(box)); found = 1 }')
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

# The desktop's box has the buttons of the system's language; the page's box is in the
# page's, Chinese.
case "$LANG" in
  zh_CN*|zh_TW*) ok_button=确定 ;;
  *) ok_button=OK ;;
esac
[ "$browser" = 0 ] || ok_button=确定

# Orca with a settings folder of its own, so it asks nothing and finds no one's settings. Its
# log goes to a pseudo-terminal (script), where it is written line by line; on a plain file it
# is block-buffered and its tail is lost when Orca is killed. Orca refuses to start while any
# other Orca of the same user runs on the machine, so where a PID namespace can be had it gets
# one, in which it sees no other; killing unshare there kills everything inside.
start_orca() {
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
}

title="Qorvel V1.10 - Velmar技术组"
if [ "$browser" = 1 ]; then
  # Chromium with its settings in the session's folder, its accessibility on (it turns it on
  # only for a screen reader it has seen start), and nothing of its own in the way: no first-run
  # page, no translation offer for a Chinese page, no key ring. As root it runs only without its
  # sandbox, and then --test-type keeps away the bar that warns of it, which Orca would read.
  flags=(--user-data-dir="$session/chromium" --force-renderer-accessibility --no-first-run
         --no-default-browser-check --disable-features=Translate --password-store=basic
         --disable-background-networking --disable-component-update --window-position=0,0)
  [ "$(id -u)" = 0 ] && flags+=(--no-sandbox --test-type)
  chromium "${flags[@]}" --app="$program" >"$session/chromium.log" 2>&1 &
  browser_pid=$!
  # Orca starts once the page is up. Started before it, Orca reads the page as it loads, but in
  # most runs here takes the page's "busy" and "no longer busy" out of order and then believes
  # it is loading for good: it ignores what the page does next (the message box, among others).
  for _ in $(seq 300); do xdotool search --name "^$title\$" >/dev/null 2>&1 && break; sleep 0.1; done
  if ! xdotool search --name "^$title\$" >/dev/null 2>&1; then
    check 1 "Chromium shows the page, titled $title (its log: $session/chromium.log)"
    exit 1
  fi
  start_orca
  for _ in $(seq 100); do spoken_since 0 | grep -q . && break; sleep 0.1; done
  # Where am I says the focused 开始 (the window's title is heard later, from Orca's title
  # command). Orca takes its keys a moment after it speaks: a key sent before that reaches the
  # page alone (Enter does nothing there), and where am I is asked again.
  for _ in 1 2 3; do
    press KP_Enter 开始
    printf '%s\n' "$heard" | grep -q 开始 && break
  done
  said_once "开始" "where am I: the focused 开始"
else
  start_orca
  mark=$(log_lines)
  "$program" >"$session/program.log" 2>&1 &
  program_pid=$!
  for _ in $(seq 300); do spoken_since "$mark" | grep -q "开始" && break; sleep 0.1; done
  sleep 0.5
  heard=$(spoken_since "$mark")
  printf '%s\n' "$heard" | grep -q "$title"
  check $? "the window's title is said when it opens" "$heard"
  printf '%s\n' "$heard" | grep -q "开始"
  check $? "the focused 开始 is said when the window opens" "$heard"
fi

press space 对局开始
said_once "对局开始，黑方执子" "start"
if [ "$browser" = 1 ]; then
  # Orca says no new name of a control in a page, not even the focused one's: where am I does.
  press KP_Enter 停止
  said_once "停止" "start: where am I says the focused button's new name"
else
  said_once "停止" "start: the focused button's new name"
fi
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
# turn, once. In Chromium Orca finds the page's status (role=status) only now and then, and
# says only its role then.
if [ "$browser" = 0 ]; then
  press "$status_bar" "白 3,17，黑方执子 "
  said_once "白 3,17，黑方执子" "the status bar after white 3,17"
else
  # Its first press alone, the title command, says the window's title: the page's.
  press Insert+KP_Enter "$title"
  said_once "$title" "Orca's title command: the page's title"
fi
joiner=$'\u2060'
board_words=("棋盘：" "黑${joiner}4,4；" "黑${joiner}7,12；" "白${joiner}16,16；" "白${joiner}3,17")
board_line="${board_words[*]}"
if [ "$browser" = 1 ]; then
  # A page has no flat review: Orca reads it in browse mode, a line up from 落子 at a time
  # (Up), and the board there is an image, said by its name and then its description: the
  # words of the desktop's review line, name and stones, with the stones' own spaces.
  board_name=${board_words[0]%：}
  stones=$(printf '%s' "${board_words[@]:1}")
  stones=${stones//$joiner/ }
  board_read=1
  for _ in 1 2 3 4 5 6 7; do
    press Up .
    # Orca ends a line it reads in browse mode with a full stop.
    printf '%s\n' "$heard" | sed 's/\.$//' | grep -qxF -- "$stones" && { board_read=0; break; }
  done
  check $board_read "browse mode reads the board's stones as $stones" "$heard"
  said_once "$board_name" "browse mode on the board: its name"
  ! printf '%s\n' "$heard" | grep -q '[╔╗╚╝╦╩╠╣╬╋]'
  check $? "browse mode says no line of the board" "$heard"
  # Tab goes on from where the reading is, the board: into the group, its first box.
  press Tab 横坐标
  type_number 4
  press Tab 纵坐标
  type_number 4
  press Tab 停止
  press Tab 落子
else
  # Flat review, a line up from 落子 at a time, reaches the board and reads its stones; the
  # board's text keeps its words apart by spaces, and a stone's own space is a word joiner, which
  # says nothing: the line is the board's words.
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
fi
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
if [ "$browser" = 0 ]; then
  press "$status_bar" "已提走，黑方执子"
  said_once "白 16,16 已提走，黑方执子" "the status bar after the removal"
fi
press Tab 横坐标
press Tab 纵坐标
press Tab 停止
press space 对局停止
said_once "对局停止" "stop"
if [ "$browser" = 1 ]; then
  press KP_Enter 开始
  said_once "开始" "stop: where am I says the focused button's new name"
else
  said_once "开始" "stop: the focused button's new name"
fi
press Tab 重置
press space "棋盘："
said_once "棋盘：空棋盘" "reset"
if [ "$browser" = 1 ]; then
  # A page cannot close itself: the board goes, one line says so, and the focus is on its link
  # that opens the board again, which is what Orca says.
  press Escape 重新打开
  said_once "重新打开" "Esc: the focus on the link that opens the board again"
  ! printf '%s\n' "$heard" | grep -Eq '开始|落子|目标位置'
  check $? "Esc: nothing of the board is said after it closed" "$heard"
else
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
fi
# What Orca was sent, it could read: no object in place of a text.
bad=$(tr -d '\r' <"$log" | grep -ac "bad content sent to speak" || true)
check $(( bad == 0 ? 0 : 1 )) "Orca's log has no \"bad content sent to speak()\" (it has $bad)"
