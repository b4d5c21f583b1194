#!/usr/bin/env bash
# What a blind player hears: the Linux program with the real screen reader, Orca, playing one
# game from the keyboard, in a private desktop session of its own: a virtual X screen, a small
# window manager (so the focus comes back after a message box), a private session bus that
# starts the AT-SPI bus, and Orca with a settings folder of the test's own. No speech server
# is used: Orca writes what it would say into its debug log ("SPEECH OUTPUT"), which
# orca-game.sh reads after every key. Played once in each of the locales below.
#   tests/qt/run-orca.sh PROGRAM WORK-FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib.sh"
program=$(realpath "$1")
work=$2
locales=(zh_CN.UTF-8 C.UTF-8)

need_tools test Xvfb openbox dbus-run-session orca script xdotool
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] ||
  fail "at-spi2-core missing: run scripts/install-deps test"
need_locales zh_CN.UTF-8

rm -rf "$work"
mkdir -p "$work"
openbox_pid=""
on_exit 'stop_process "$openbox_pid"'

for name in "${locales[@]}"; do
  session="$work/$name"
  screen_session "$session/screen"
  mkdir -p "$session/orca"
  # Nothing of the desktop this runs from: its own home, display, buses and locale, and no
  # speech server (Orca would start one; SPEECHD_CMD stands in for its start command, and fails).
  private_home "$session/home"
  export DISPLAY="$display" LANG="$name" LC_ALL="$name" LANGUAGE="" SPEECHD_CMD=/bin/false \
    SPEECHD_ADDRESS="unix_socket:$session/home/runtime/no-speech-server"
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY XDG_SESSION_TYPE
  openbox --sm-disable >"$session/openbox.log" 2>&1 &
  openbox_pid=$!
  started=$(date +%s%N)
  # The game is played inside the session bus; what the buses print goes to a log.
  dbus-run-session -- bash "$here/orca-game.sh" "$program" "$session" >"$session/session.log" 2>&1 || true
  elapsed=$((($(date +%s%N) - started) / 1000000))
  tally_from "$name" <"$session/report"
  printf '%s: the game took %d.%01d s\n' "$name" $((elapsed / 1000)) $((elapsed % 1000 / 100))
  stop_process "$openbox_pid"
  openbox_pid=""
done
tally
