#!/usr/bin/env bash
# Runs the end-to-end driver against the cross-built qorvel.exe under Wine on a virtual X
# display: once with the Windows code page 936 (zh_CN locale) and once with 1252 (C.UTF-8),
# then a game whose announcements a stand-in uiautomationcore.dll records, then the window's
# contrast under the default colours and a high-contrast scheme, each in a fresh Wine prefix
# inside the build folder, and the program file's resources. Prints the driver's failures, the
# time taken and the size of the .exe, and closes with "N passed, N failed"; exits non-zero on
# any failure. Run after `cmake --build --preset windows`.
#   tests/win32/run-e2e.sh [build folder [program [installer]]]
# The build folder (default build/windows) holds the driver; the program driven is its
# qorvel.exe unless another is given (the release zip's). With an installer, it is tested
# too, in a prefix of its own (tests/win32/installer-test.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/lib.sh"
. "$root/tests/win32/prefix.sh"
build="$(cd "${1:-$root/build/windows}" && pwd)"
program="$(realpath "${2:-$build/qorvel.exe}")"
installer="${3:+$(realpath "$3")}"
work="$build/e2e"
started=$(date +%s)

need_tools test wine wineserver wineboot winepath Xvfb convert python3
[ -f "$program" ] || fail "no $program: run cmake --preset windows && cmake --build --preset windows"
[ -z "$installer" ] || [ -f "$installer" ] || fail "no installer $installer: run scripts/release"
[ -f "$build/qorvel_e2e.exe" ] || fail "no $build/qorvel_e2e.exe: the windows preset builds it with the tests on"
# Wine takes the system code page from the Unix locale; zh_CN gives code page 936.
need_locales zh_CN.UTF-8

rm -rf "$work"
mkdir -p "$work/captures"
# Wine keeps its default prefix and caches in the home, fontconfig its caches: this run's own.
private_home "$work/home"
screen_session "$work/screen"
on_exit stop_prefixes

make_prefix "$work/prefix-base"

export DISPLAY="$display"

# The driver writes its captures as BMP files; they are kept as PNG.
as_png() { if convert "$1" -alpha off "${1%.bmp}.png"; then rm -f "$1"; fi; }

run() {
  local codepage="$1" locale="$2" prefix="$work/prefix-$1"
  copy_prefix "$work/prefix-base" "$prefix"
  printf '== code page %s (LC_ALL=%s)\n' "$codepage" "$locale"
  local log="$work/driver-$codepage.log"
  ( export WINEPREFIX="$prefix" LC_ALL="$locale"; cd "$build" &&
    wine qorvel_e2e.exe "$(winepath -w "$program")" "$(winepath -w "$work/captures")" "$codepage" ) \
    2>&1 | tr -d '\r' >"$log" || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally_from "the driver ($log)" <"$log"
}
run 936 zh_CN.UTF-8
run 1252 C.UTF-8

# The announcements, where the system raises UI Automation notification events. Wine 8's
# uiautomationcore.dll has none (the two runs above are the program without them), so this
# prefix's system32 holds the stand-in that writes each notification it is handed to a file.
stand_in="$build/tests/win32/uia-stand-in/uiautomationcore.dll"
if [ -f "$stand_in" ]; then
  prefix="$work/prefix-announcements"
  copy_prefix "$work/prefix-base" "$prefix"
  cp "$stand_in" "$prefix/drive_c/windows/system32/uiautomationcore.dll"
  printf '== announcements (LC_ALL=zh_CN.UTF-8, a stand-in uiautomationcore.dll)\n'
  log="$work/driver-announcements.log"
  ( export WINEPREFIX="$prefix" LC_ALL=zh_CN.UTF-8 WINEDLLOVERRIDES="$WINEDLLOVERRIDES;uiautomationcore=n"
    QORVEL_UIA_LOG="$(winepath -w "$work/notifications.log")"; export QORVEL_UIA_LOG; cd "$build" &&
    wine qorvel_e2e.exe "$(winepath -w "$program")" --announcements "$(winepath -w "$work/captures")" ) \
    2>&1 | tr -d '\r' >"$log" || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally_from "the announcements ($log)" <"$log"
else
  expect "the stand-in $stand_in is built" false
fi

# The window under the default colours and under a high-contrast black scheme, set as a user
# sets the system colours (HKCU\Control Panel\Colors): every text and the board's lines at
# 4.5:1 against what is behind them, the black stone darker than the white one
# (tests/qt/contrast.py measures both programs' captures alike).
scheme() {
  local name="$1" prefix="$work/prefix-$1" colour
  shift
  copy_prefix "$work/prefix-base" "$prefix"
  printf '== colours: %s\n' "$name"
  for colour in "$@"; do
    WINEPREFIX="$prefix" wine reg add 'HKCU\Control Panel\Colors' /v "${colour%%=*}" /d "${colour#*=}" /f >/dev/null 2>&1
  done
  WINEPREFIX="$prefix" wineserver -w
  local log="$work/colours-$name.log" shots="$work/captures/colours-$name-"
  ( export WINEPREFIX="$prefix" LC_ALL=zh_CN.UTF-8; cd "$build" &&
    wine qorvel_e2e.exe "$(winepath -w "$program")" --capture "$(winepath -w "$shots")" ) \
    2>&1 | tr -d '\r' >"$log" || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally_from "the captures ($log)" <"$log"
  local shot
  for shot in start game; do
    if [ -f "$shots$shot.bmp" ]; then as_png "$shots$shot.bmp"; fi
  done
  tally_from "$name at start (${shots}start.png)" < <(python3 "$root/tests/qt/contrast.py" "${shots}start.png" start 2>&1 || true)
  tally_from "$name in a game (${shots}game.png)" < <(python3 "$root/tests/qt/contrast.py" "${shots}game.png" game 2>&1 || true)
}
scheme default
scheme high-contrast-black ButtonFace='0 0 0' ButtonText='255 255 255' Window='0 0 0' WindowText='255 255 255' \
  GrayText='63 242 63' ButtonHilight='255 255 255' ButtonLight='255 255 255' ButtonShadow='128 128 128' \
  ButtonDkShadow='255 255 255' Highlight='26 235 255' HighlightText='0 0 0' Menu='0 0 0' MenuText='255 255 255' \
  WindowFrame='255 255 255' ActiveBorder='255 255 255'

# The program file's resources (icon sizes, version, manifest) and, in the checker's own copy
# of the same resource objects, that the manifest brings Common Controls v6.
checker="$build/qorvel_resource_check.exe"
if [ -f "$checker" ]; then
  printf '== resources\n'
  log="$work/resources.log"
  ( export WINEPREFIX="$work/prefix-936" LC_ALL=zh_CN.UTF-8; cd "$build" &&
    wine "$checker" "$(winepath -w "$program")"; wine "$checker" ) 2>&1 | tr -d '\r' >"$log" || true
  WINEPREFIX="$work/prefix-936" wineserver -k 2>/dev/null || true
  grep '^FAIL' "$log" || true
  ok=$(grep -c '^ok' "$log" || true)
  bad=$(grep -c '^FAIL' "$log" || true)
  [ "$ok" -gt 0 ] || { printf 'the resource check printed no result (see %s)\n' "$log"; bad=$((bad + 1)); }
  printf '%d passed, %d failed\n' "$ok" "$bad"
  passed=$((passed + ok))
  failed=$((failed + bad))
fi

if [ -n "$installer" ]; then
  printf '== installer %s\n' "$(basename "$installer")"
  prefix="$work/prefix-installer"
  copy_prefix "$work/prefix-base" "$prefix"
  log="$work/installer.log"
  WINEPREFIX="$prefix" LC_ALL=zh_CN.UTF-8 "$root/tests/win32/installer-test.sh" \
    "$installer" "$build/qorvel_start_check.exe" "$program" >"$log" 2>&1 || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally_from "the installer test ($log)" <"$log"
fi

for bmp in "$work"/captures/*.bmp; do
  [ -e "$bmp" ] || continue
  as_png "$bmp"
done
if compgen -G "$work/captures/*" >/dev/null; then printf 'captures: %s\n' "$work/captures"; fi

# Statically linked, it must still stay under 1 MiB.
size=$(stat -c %s "$program")
expect "qorvel.exe ($size bytes) is under 1 MiB" test "$size" -lt 1048576
# Every Wine call named its prefix: none made a default one in the home.
expect "no Wine call used the default prefix" test ! -e "$HOME/.wine"
printf 'qorvel.exe: %s bytes; end-to-end run: %s s\n' "$size" "$(( $(date +%s) - started ))"
tally
