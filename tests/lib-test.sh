#!/usr/bin/env bash
# tests/lib.sh's own tests, where it decides something for every test script: on_exit's
# commands add up (last added first, each one even when another fails, the exit status kept,
# none of a parent's run by a subshell), screen_session adds to them instead of replacing them,
# a screen of on_xvfb's leaves the caller's running, and apt_or_stop's one line says why apt
# failed. Closes with "N passed, N failed".
#   tests/lib-test.sh WORK-FOLDER
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$1
. "$here/lib.sh"
need_tools test Xvfb xdpyinfo
rm -rf "$work"
mkdir -p "$work"

# Runs a script of its own that sources lib.sh: its stdout, then "status N".
script() {
  local body=$1
  printf '. %q\n%s\n' "$here/lib.sh" "$body" >"$work/script.sh"
  bash "$work/script.sh" 2>&1
  echo "status $?"
}
same() {  # same WANT GOT
  [ "$1" = "$2" ] || { printf 'want:\n%s\ngot:\n%s\n' "$1" "$2"; return 1; }
}

expect "on_exit: the last added runs first, each one even when one fails, the status stays" \
  same $'two\none\nstatus 3' "$(script 'on_exit "echo one"; on_exit "echo two; false"; exit 3')"
expect "on_exit: a command reads its variables at exit" \
  same $'late\nstatus 0' "$(script 'word=early; on_exit "echo \$word"; word=late')"
expect "on_exit: a subshell runs its own commands, not its parent's" \
  same $'child\nparent\nstatus 0' "$(script 'on_exit "echo parent"; ( on_exit "echo child"; true )')"
expect "on_exit: under set -e, a failing command neither ends the others nor the status" \
  same $'cleaned\nstatus 1' "$(script 'set -e; on_exit "echo cleaned"; on_exit false; false; echo not here')"

# screen_session adds to what the script set before; its screen is gone at exit.
out=$(script "on_exit 'echo the script set this'
screen_session '$work/screen'
echo \"\$_lib_xvfb_pid\" >'$work/xvfb.pid'
DISPLAY=\$display xdpyinfo >/dev/null && echo 'the screen answers'")
expect "screen_session: its screen answers and the caller's exit command still runs" \
  same $'the screen answers\nthe script set this\nstatus 0' "$out"
pid=$(cat "$work/xvfb.pid" 2>/dev/null)
expect "screen_session: the screen is stopped at exit" sh -c "[ -n '$pid' ] && ! kill -0 '$pid' 2>/dev/null"

# on_xvfb's screen is its own: the caller's keeps running; a second screen_session replaces the first.
out=$(script "screen_session '$work/first'
first=\$_lib_xvfb_pid
on_xvfb '$work/inner' sh -c 'xdpyinfo >/dev/null && echo inner'
kill -0 \$first && echo 'the first still runs'
screen_session '$work/second'
kill -0 \$first 2>/dev/null || echo 'the first is stopped'")
expect "on_xvfb keeps the caller's screen; screen_session again stops the first" \
  same $'inner\nthe first still runs\nthe first is stopped\nstatus 0' "$out"

# apt_or_stop's line, for what apt prints in each case (its output as apt-get -q writes it).
unmet='Reading package lists...
Building dependency tree...
Some packages could not be installed. This may mean that you have
requested an impossible situation or if you are using the unstable
The following information may help to resolve the situation:

The following packages have unmet dependencies:
 qorvel : Depends: fonts-missing but it is not installable
          Depends: libc6 (>= 99) but 2.36-9 is to be installed
E: Unable to correct problems, you have held broken packages.'
lock='E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)
E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?'
other='Reading package lists...
E: Unsupported file x.deb given on commandline'
apt_line() {  # apt_line OUTPUT: the line apt_or_stop stops with, for a command printing OUTPUT
  (apt_or_stop "install x.deb" sh -c 'printf "%s\n" "$1"; exit 100' - "$1") 2>&1
  echo "status $?"
}
while IFS='|' read -r what output want; do
  expect "apt_or_stop: $what" same "lib-test: apt could not install x.deb: $want"$'\nstatus 1' "$(apt_line "${!output}")"
done <<'TABLE'
the unmet dependencies, each|unmet|a dependency cannot be met (qorvel : Depends: fonts-missing but it is not installable; Depends: libc6 (>= 99) but 2.36-9 is to be installed): install it from a source apt knows, or fix the package's Depends
the lock, and who holds it|lock|another process holds the package manager's lock (/var/lib/dpkg/lock-frontend, held by process 4242, apt-get): run it again once that one is done
any other error, the first|other|Unsupported file x.deb given on commandline
TABLE
expect "apt_or_stop: a command that succeeds goes on, saying nothing" \
  same "status 0" "$( (apt_or_stop "install x.deb" sh -c 'echo progress') 2>&1; echo "status $?")"

tally
