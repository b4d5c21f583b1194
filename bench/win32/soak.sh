#!/usr/bin/env bash
# Soak benchmark of the Windows program under Wine: qorvel_soak.exe plays qorvel.exe with real
# input for a long time (placements at typed coordinates, removals at pressed points, then
# refused placements whose message box is closed with its button) and prints the program's
# private bytes after a warm-up of 100 actions and every 1,000 actions after. It reports and
# asserts nothing about the figures; it fails only when an action has no effect. Runs in a
# fresh prefix of the end-to-end run's kind, in build/windows/soak.
#   bench/win32/soak.sh [placements and removals, default 10000] [refusals, default 10000]
# Run after `cmake --build --preset windows`.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/lib.sh"
. "$root/tests/win32/prefix.sh"
build="$root/build/windows"
work="$build/soak"

need_tools test wine wineserver wineboot winepath Xvfb
[ -f "$build/qorvel.exe" ] && [ -f "$build/qorvel_soak.exe" ] ||
  fail "no $build/qorvel_soak.exe: run cmake --preset windows && cmake --build --preset windows"
need_locales zh_CN.UTF-8

rm -rf "$work"
mkdir -p "$work"
private_home "$work/home"
screen_session "$work/screen"
on_exit stop_prefixes
make_prefix "$work/prefix"
export DISPLAY="$display" WINEPREFIX="$work/prefix" LC_ALL=zh_CN.UTF-8
# The figures come out line by line, as the program prints them.
( cd "$build" && wine qorvel_soak.exe "$(winepath -w "$build/qorvel.exe")" "${1:-10000}" "${2:-10000}" ) 2>&1 |
  stdbuf -oL tr -d '\r'
