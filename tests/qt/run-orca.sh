#!/usr/bin/env bash
# What a blind player hears: the Linux program with the real screen reader, Orca, playing one
# game from the keyboard, in a private desktop session of its own: a virtual X screen, a small
# window manager (so the focus comes back after a message box), a private session bus that
# starts the AT-SPI bus, and Orca with a settings folder of the test's own. No speech server
# is used: Orca writes what it would say into its debug log ("SPEECH OUTPUT"), which
# orca-game.sh reads after every key. Played once in each of the locales below.
# With --browser, the same game is played on the browser program's page (SITE, the web
# preset's build/web/site), served on this machine by scripts/serve-web, in Chromium.
#   tests/qt/run-orca.sh PROGRAM WORK-FOLDER
#   tests/qt/run-orca.sh --browser SITE WORK-FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib.sh"
browser=0
if [ "${1:-}" = --browser ]; then
  browser=1
  shift
fi
[ $# -eq 2 ] || fail "usage: run-orca.sh PROGRAM WORK-FOLDER, or run-orca.sh --browser SITE WORK-FOLDER"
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
server_pid=""
on_exit 'stop_process "$openbox_pid"; stop_process "$server_pid"'
if [ "$browser" = 1 ]; then
  need_tools test chromium python3
  [ -f "$program/index.html" ] || fail "no browser program in $program: build the web preset (cmake --workflow --preset web)"
  # On a free port; its first line is its address.
  "$here/../../scripts/serve-web" "$program" --port 0 --quiet >"$work/serve.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do grep -q '^Serving ' "$work/serve.log" && break; sleep 0.1; done
  grep -q '^Serving ' "$work/serve.log" || fail "scripts/serve-web did not start: $(cat "$work/serve.log")"
  program=$(sed -n 's/^Serving .* at \(http:[^ ]*\)$/\1/p' "$work/serve.log")
  # The page is in Chinese in every locale; Orca's own words are the locale's. Played once, in
  # the players' locale.
  locales=(zh_CN.UTF-8)
fi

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
