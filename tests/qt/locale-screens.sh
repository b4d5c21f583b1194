#!/usr/bin/env bash
# The Linux program's window is the same pixels in every locale its players use and with no
# locale at all: the real program is started on a virtual X screen once per locale, the
# screen is captured when it has settled, and every capture must equal the first. No run may
# say that the program's face is missing.
#   tests/qt/locale-screens.sh PROGRAM WORK-FOLDER
set -euo pipefail
program=$1
work=$2
locales=(zh_CN.UTF-8 zh_TW.UTF-8 en_US.UTF-8 C.UTF-8 none)

fail() { printf 'locale-screens: %s\n' "$*" >&2; exit 1; }
. "$(dirname "$0")/../xvfb.sh"
for tool in Xvfb import compare; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps test"
done
for name in "${locales[@]}"; do
  [ "$name" = none ] || [ "$name" = C.UTF-8 ] || locale -a | grep -qix "${name%.UTF-8}.utf8" ||
    fail "the $name locale is not generated: run scripts/install-deps test"
done

rm -rf "$work"
mkdir -p "$work"
xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; wait "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

start_xvfb "$work"
display=$xvfb_display
mkdir -m 700 "$work/runtime"

# Captures the screen until two captures in a row are equal and show the window.
settled() {
  local out=$1 previous="$work/previous.png"
  rm -f "$previous"
  for _ in $(seq 50); do
    sleep 0.2
    DISPLAY=$display import -window root "$out" 2>/dev/null || continue
    # The window lies on a black screen: until it shows, the capture is black.
    [ "$(convert "$out" -format '%[fx:mean>0.1]' info:)" = 1 ] || continue
    if [ -f "$previous" ] && [ "$(compare -metric AE "$out" "$previous" null: 2>&1 || true)" = 0 ]; then return 0; fi
    cp "$out" "$previous"
  done
  return 1
}

failed=0
for name in "${locales[@]}"; do
  settings=()
  [ "$name" = none ] || settings=(LANG="$name" LC_ALL="$name")
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/runtime" DISPLAY="$display" QT_QPA_PLATFORM=xcb \
    "${settings[@]}" "$program" 2>"$work/$name.log" &
  program_pid=$!
  if ! settled "$work/$name.png"; then
    printf 'FAIL %s: the window did not show or did not settle\n' "$name"
    failed=$((failed + 1))
  elif grep -q '^qorvel:' "$work/$name.log"; then
    printf 'FAIL %s: %s\n' "$name" "$(grep '^qorvel:' "$work/$name.log")"
    failed=$((failed + 1))
  elif [ "$name" != "${locales[0]}" ]; then
    differ=$(compare -metric AE "$work/$name.png" "$work/${locales[0]}.png" "$work/$name-diff.png" 2>&1 || true)
    if [ "$differ" != 0 ]; then
      printf 'FAIL %s: %s pixels differ from %s (see %s)\n' "$name" "$differ" "${locales[0]}" "$work/$name-diff.png"
      failed=$((failed + 1))
    fi
  fi
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
done
printf '%d passed, %d failed\n' "$(( ${#locales[@]} - failed ))" "$failed"
[ "$failed" -eq 0 ]
