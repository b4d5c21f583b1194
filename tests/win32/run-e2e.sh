#!/usr/bin/env bash
# Runs the end-to-end driver against the cross-built qorvel.exe under Wine on a virtual X
# display: once with the Windows code page 936 (zh_CN locale) and once with 1252 (C.UTF-8),
# each in a fresh Wine prefix inside the build folder. Prints the driver's failures, the time
# taken and the size of the .exe, and closes with "N passed, N failed"; exits non-zero on any
# failure. Run after `cmake --build --preset windows`.
#   tests/win32/run-e2e.sh [build folder [program [installer]]]
# The build folder (default build/windows) holds the driver; the program driven is its
# qorvel.exe unless another is given (the release zip's). With an installer, it is tested
# too, in a prefix of its own (tests/win32/installer-test.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build/windows}" && pwd)"
program="$(realpath "${2:-$build/qorvel.exe}")"
installer="${3:+$(realpath "$3")}"
work="$build/e2e"
started=$(date +%s)

fail() { printf 'run-e2e: %s\n' "$*" >&2; exit 1; }
. "$(dirname "$0")/../xvfb.sh"

for tool in wine wineserver wineboot Xvfb; do
  command -v "$tool" >/dev/null || fail "$tool is missing: apt-get install wine wine64 xvfb"
done
[ -f "$program" ] || fail "no $program: run cmake --preset windows && cmake --build --preset windows"
[ -z "$installer" ] || [ -f "$installer" ] || fail "no installer $installer: run scripts/release"
[ -f "$build/qorvel_e2e.exe" ] || fail "no $build/qorvel_e2e.exe: the windows preset builds it with the tests on"

# Wine takes the system code page from the Unix locale; zh_CN must exist for code page 936.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  if [ "$(id -u)" -eq 0 ]; then
    command -v localedef >/dev/null || fail "localedef is missing: apt-get install locales"
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 || fail "could not generate the zh_CN.UTF-8 locale"
  else
    fail "the zh_CN.UTF-8 locale is missing; as root run: localedef -i zh_CN -f UTF-8 zh_CN.UTF-8"
  fi
fi

rm -rf "$work"
mkdir -p "$work/captures"
xvfb_pid=""
prefixes=()
cleanup() {
  for prefix in "${prefixes[@]}"; do WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; done
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The face the Windows default faces are mapped to: the Linux program's own (fonts-arphic-uming).
chinese_font=/usr/share/fonts/truetype/arphic/uming.ttc
chinese_face="AR PL UMing CN"

# One prefix, set up once, copied fresh for each code page.
make_prefix() {
  local prefix="$1"
  prefixes+=("$prefix")
  WINEPREFIX="$prefix" LC_ALL=C.UTF-8 wineboot -i >/dev/null 2>&1 || fail "wineboot failed for $prefix"
  # Wine draws the frame itself (no window manager here) and hides windows without delay; a
  # crash ends the program at once instead of opening a dialog.
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  WINEPREFIX="$prefix" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  # Wine's own fonts are not found unless they are in the prefix.
  if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/"; fi
  # A Chinese Windows draws GBK text with no face name in its default face, whose line at a
  # 14-pixel character height is 14 pixels. Wine would take a face with a 20-pixel line under
  # zh_CN and one without Chinese under 1252; in both code pages the faces it falls back on
  # (Arial for no face name, SimSun/宋体 for Chinese) are made a packaged face of those
  # metrics, the one the Linux program uses.
  [ -f "$chinese_font" ] || fail "$chinese_font is missing: run scripts/install-deps test"
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in Arial SimSun 宋体 NSimSun 新宋体; do printf '"%s"="%s"\r\n' "$face" "$chinese_face"; done
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$prefix/faces.reg"
  WINEPREFIX="$prefix" wine regedit /S "$(WINEPREFIX="$prefix" winepath -w "$prefix/faces.reg")" >/dev/null 2>&1
  # A Western Windows links a Chinese face to its interface faces, so Chinese captions draw
  # whatever the code page; Wine does so only under a Chinese locale unless told.
  for face in "Liberation Sans" Tahoma Arial "Microsoft Sans Serif"; do
    WINEPREFIX="$prefix" wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
      /v "$face" /t REG_MULTI_SZ /d "${chinese_font##*/},$chinese_face" /f >/dev/null 2>&1
  done
  WINEPREFIX="$prefix" wineserver -w
}
make_prefix "$work/prefix-base"

start_xvfb "$work"
export DISPLAY="$xvfb_display"

# The soak benchmark (bench/win32/soak.sh): the driver plays the program for a long time and
# prints its private bytes as it goes, line by line; nothing else runs.
if [ -n "${QORVEL_E2E_SOAK:-}" ]; then
  prefix="$work/prefix-soak"
  cp -a "$work/prefix-base" "$prefix"
  prefixes+=("$prefix")
  # shellcheck disable=SC2086 # the counts are two words on purpose
  ( cd "$build" && WINEPREFIX="$prefix" LC_ALL=zh_CN.UTF-8 wine qorvel_e2e.exe "$(winepath -w "$program")" --soak $QORVEL_E2E_SOAK ) 2>&1 | stdbuf -oL tr -d '\r'
  exit "${PIPESTATUS[0]}"
fi

passed=0
failed=0
# Shows a log's failures and adds its closing "N passed, N failed" to the totals.
tally() {
  local log="$1" what="$2" summary
  grep -v ' passed, .* failed$' "$log" || true
  summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1 || true)"
  if [ -z "$summary" ]; then
    printf '%s ended without a result (see %s)\n' "$what" "$log"
    failed=$((failed + 1))
    return
  fi
  printf '%s\n' "$summary"
  passed=$((passed + ${summary%% passed*}))
  local f="${summary#*, }"
  failed=$((failed + ${f%% failed}))
}
run() {
  local codepage="$1" locale="$2" prefix="$work/prefix-$1"
  cp -a "$work/prefix-base" "$prefix"
  prefixes+=("$prefix")
  printf '== code page %s (LC_ALL=%s)\n' "$codepage" "$locale"
  local captures
  captures="$(WINEPREFIX="$prefix" winepath -w "$work/captures")"
  local log="$work/driver-$codepage.log"
  ( cd "$build" && WINEPREFIX="$prefix" LC_ALL="$locale" wine qorvel_e2e.exe "$(winepath -w "$program")" "$captures" "$codepage" ) \
    2>&1 | tr -d '\r' >"$log" || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally "$log" "the driver"
}
run 936 zh_CN.UTF-8
run 1252 C.UTF-8

# The program file's resources (icon sizes, version, manifest) and, in the checker's own copy
# of the same resource objects, that the manifest brings Common Controls v6.
checker="$build/resources/qorvel_resource_check.exe"
if [ -f "$checker" ]; then
  printf '== resources\n'
  log="$work/resources.log"
  ( cd "$build" && WINEPREFIX="$work/prefix-936" LC_ALL=zh_CN.UTF-8 wine "$checker" "$(winepath -w "$program")";
      WINEPREFIX="$work/prefix-936" LC_ALL=zh_CN.UTF-8 wine "$checker" ) 2>&1 | tr -d '\r' >"$log" || true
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
  cp -a "$work/prefix-base" "$prefix"
  prefixes+=("$prefix")
  log="$work/installer.log"
  WINEPREFIX="$prefix" LC_ALL=zh_CN.UTF-8 "$root/tests/win32/installer-test.sh" \
    "$installer" "$build/qorvel_start_check.exe" "$program" >"$log" 2>&1 || true
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  tally "$log" "the installer test"
fi

if command -v convert >/dev/null; then
  for bmp in "$work"/captures/*.bmp; do
    [ -e "$bmp" ] || continue
    convert "$bmp" -alpha off "${bmp%.bmp}.png" && rm -f "$bmp"
  done
fi
if compgen -G "$work/captures/*" >/dev/null; then printf 'captures: %s\n' "$work/captures"; fi

# Statically linked, it must still stay under 1 MiB.
size=$(stat -c %s "$program")
if [ "$size" -lt 1048576 ]; then
  passed=$((passed + 1))
else
  printf 'FAIL qorvel.exe is %s bytes, not under 1 MiB\n' "$size"
  failed=$((failed + 1))
fi
printf 'qorvel.exe: %s bytes; end-to-end run: %s s\n' "$size" "$(( $(date +%s) - started ))"
printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
