#!/usr/bin/env bash
# What a blind player hears: the Linux program with the real screen reader, Orca, playing one
# game from the keyboard, in a private desktop session of its own: a virtual X screen, a small
# window manager (so the focus comes back after a message box), a private session bus that
# starts the AT-SPI bus, and Orca with a settings folder of the test's own. No speech server
# is used: Orca writes what it would say into its debug log ("SPEECH OUTPUT"), which the test
# reads after every key. Played once in each of the locales below.
#   tests/qt/run-orca.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$(realpath "$1")
work=$2
here="$(cd "$(dirname "$0")" && pwd)"
locales=(zh_CN.UTF-8 C.UTF-8)

fail() { printf 'run-orca: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb openbox dbus-run-session orca script xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps test"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] ||
  fail "at-spi2-core is missing: run scripts/install-deps test"
for name in "${locales[@]}"; do
  [ "$name" = C.UTF-8 ] || locale -a | grep -qix "${name%.UTF-8}.utf8" ||
    fail "the $name locale is not generated: run scripts/install-deps test"
done

. "$here/../xvfb.sh"
rm -rf "$work"
mkdir -p "$work"
xvfb_pid=""
openbox_pid=""
cleanup() {
  for pid in $openbox_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

passed=0
failed=0
for name in "${locales[@]}"; do
  session="$work/$name"
  mkdir -p "$session/home" "$session/config" "$session/data" "$session/cache" "$session/orca"
  mkdir -m 700 "$session/runtime"
  start_xvfb "$session"
  # Nothing of the desktop this runs from: its own home, display, buses and no speech server.
  # (Orca would start one itself; SPEECHD_CMD stands in for its start command and fails.)
  export HOME="$session/home" XDG_CONFIG_HOME="$session/config" XDG_DATA_HOME="$session/data" \
    XDG_CACHE_HOME="$session/cache" XDG_RUNTIME_DIR="$session/runtime" DISPLAY="$xvfb_display" \
    LANG="$name" LC_ALL="$name" LANGUAGE="" SPEECHD_CMD=/bin/false \
    SPEECHD_ADDRESS="unix_socket:$session/runtime/no-speech-server"
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY XDG_SESSION_TYPE
  openbox --sm-disable >"$session/openbox.log" 2>&1 &
  openbox_pid=$!
  printf '%s:\n' "$name"
  started=$(date +%s%N)
  # The game is played inside the session bus; what the buses print goes to a log.
  dbus-run-session -- bash "$here/orca-game.sh" "$program" "$session" >"$session/session.log" 2>&1
  cat "$session/report" 2>/dev/null || true
  if read -r p f <"$session/tally" 2>/dev/null; then
    passed=$((passed + p))
    failed=$((failed + f))
  else
    failed=$((failed + 1))
    printf '  FAIL the game in %s did not finish (see %s)\n' "$name" "$session/session.log"
  fi
  elapsed=$((($(date +%s%N) - started) / 1000000))
  printf '  %s took %d.%03d s\n' "$name" $((elapsed / 1000)) $((elapsed % 1000))
  cleanup
  openbox_pid=""
  xvfb_pid=""
done
printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
