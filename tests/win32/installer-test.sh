#!/usr/bin/env bash
# The Windows installer as a user meets it, in a fresh Wine prefix: a silent install for the
# current user, its files, shortcut and uninstall entry; an install that cannot write a file
# and leaves nothing; the installed program started; an install refused while the program
# runs; an install over an install; a silent uninstall that leaves nothing behind; and the
# same for all users. Prints one line per failed check and closes with "N passed, N failed".
#   installer-test.sh <setup.exe> <qorvel_start_check.exe> <the zip's qorvel.exe>
# run-e2e.sh runs it with WINEPREFIX, DISPLAY and Wine's settings already set.
set -uo pipefail
setup=$1
checker=$2
zip_program=$3
version=$(basename "$setup")
version=${version#qorvel-}
version=${version%-windows-x64-setup.exe}
. "$(dirname "$0")/../lib.sh"
# Beside the prefix run-e2e.sh made for this test, which it removes on its next run.
work="${WINEPREFIX:?run-e2e.sh runs this test with WINEPREFIX set}.work"
rm -rf "$work" && mkdir -p "$work"

win() { winepath -w "$1" 2>/dev/null; }
unix_of() { winepath -u "$(wine cmd /c echo "$1" 2>/dev/null | tr -d '\r')" 2>/dev/null; }
# A registry key as UTF-8 text (regedit writes UTF-16), or nothing when it does not exist.
key_text() {
  rm -f "$work/key.reg"
  wine regedit /E "$(win "$work/key.reg")" "$1" >/dev/null 2>&1
  [ -s "$work/key.reg" ] && iconv -f UTF-16LE -t UTF-8 "$work/key.reg" | tr -d '\r'
}
# wine returns the installer's exit code when it ends; an installer that ends with the
# program still running cannot wait for all of the prefix's processes (wineserver -w).
install_beside_program() { wine "$(win "$setup")" /S "$@" >/dev/null 2>&1; }
install() { install_beside_program "$@"; local code=$?; wineserver -w; return $code; }
start_check() { (cd "$work" && wine "$(win "$checker")" "$@" 2>&1 | tr -d '\r'); }
# Checks one installed copy: $1 = all or current, $2 = its folder, $3 = its shortcut, $4 = key.
check_installed() {
  local mode=$1 folder=$2 shortcut=$3 key=$4 text
  for file in qorvel.exe LICENSE.txt README.txt uninstall.exe; do
    expect "$mode: $file is installed" test -f "$folder/$file"
  done
  expect "$mode: the installed qorvel.exe is the zip's" cmp "$folder/qorvel.exe" "$zip_program"
  expect "$mode: the Start-menu shortcut is there" test -f "$shortcut"
  text=$(key_text "$key")
  expect "$mode: the uninstall entry is registered" test -n "$text"
  for value in '"DisplayName"="Qorvel"' "\"DisplayVersion\"=\"$version\"" '"Publisher"="Velmar技术组"' \
               '"NoModify"=dword:00000001' '"NoRepair"=dword:00000001'; do
    expect "$mode: the uninstall entry holds $value" grep -qxF "$value" <<<"$text"
  done
  expect "$mode: the uninstall entry names the icon" grep -qiE '^"DisplayIcon"=".*\\\\qorvel\.exe,0"$' <<<"$text"
  expect "$mode: the uninstall entry gives a size" grep -qE '^"EstimatedSize"=dword:0*[1-9a-f][0-9a-f]*$' <<<"$text"
  expect "$mode: the uninstall entry has a silent uninstall" grep -qE '^"QuietUninstallString"=".*uninstall\.exe\\" /S' <<<"$text"
}

check_removed() {
  local mode=$1 folder=$2 shortcut=$3 key=$4
  expect "$mode: the uninstall leaves no folder" test ! -e "$folder"
  expect "$mode: the uninstall leaves no shortcut" test ! -e "$shortcut"
  expect "$mode: the uninstall leaves no registry entry" test -z "$(key_text "$key")"
}

# ---- For the current user, the default
folder="$(unix_of '%LOCALAPPDATA%')/Programs/Qorvel"
shortcut="$(unix_of '%APPDATA%')/Microsoft/Windows/Start Menu/Programs/Qorvel.lnk"
key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvel'
# An install that cannot write one of its files fails and takes away what it wrote.
mkdir -p "$folder/README.txt/in the way"
expect "an install that cannot write a file fails" test "$(install; echo $?)" -ne 0
expect "... and leaves no program" test ! -e "$folder/qorvel.exe"
expect "... no shortcut" test ! -e "$shortcut"
expect "... and no uninstall entry" test -z "$(key_text "$key")"
rm -rf "$folder"

expect "current user: the silent install succeeds" install
check_installed "current user" "$folder" "$shortcut" "$key"
tally_from "the start check" < <(start_check run "$(win "$folder/qorvel.exe")" "$(win "$shortcut")")

# While the program runs, an install changes nothing and says it failed.
wine "$(win "$folder/qorvel.exe")" >/dev/null 2>&1 &
running=$!
tally_from "the start check" < <(start_check wait-window)
touch -d '2000-01-01' "$folder/README.txt"
expect "an install while the program runs fails" test "$(install_beside_program; echo $?)" -ne 0
expect "... and leaves the installed files as they were" test "$(stat -c %Y "$folder/README.txt")" = "$(date -d '2000-01-01' +%s)"
tally_from "the start check" < <(start_check close-window)
wait "$running"
expect "the program closed with Esc exits with 0" test $? -eq 0

expect "an install over the install succeeds" install
check_installed "reinstalled" "$folder" "$shortcut" "$key"
expect "the uninstaller succeeds" wine "$(win "$folder/uninstall.exe")" /S
wineserver -w
check_removed "current user" "$folder" "$shortcut" "$key"

# ---- For all users (Wine's user has administrator rights)
folder="$(unix_of '%ProgramW6432%')/Qorvel"
shortcut="$(unix_of '%ProgramData%')/Microsoft/Windows/Start Menu/Programs/Qorvel.lnk"
key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvel'
expect "all users: the silent install succeeds" install /ALLUSERS
check_installed "all users" "$folder" "$shortcut" "$key"
expect "all users: nothing is registered for the current user" test -z "$(key_text 'HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Qorvel')"
expect "all users: the uninstaller succeeds" wine "$(win "$folder/uninstall.exe")" /S /ALLUSERS
wineserver -w
check_removed "all users" "$folder" "$shortcut" "$key"

tally
