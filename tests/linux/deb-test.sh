#!/usr/bin/env bash
# The Debian package as a user meets it, on this machine (lintian and appstreamcli passed it
# in scripts/release): apt installs it with its dependencies, `qorvel` from the PATH opens its
# window on a virtual display and Esc ends it with exit code 0, its app id on Wayland names its
# desktop entry (where a compositor finds its icon), and a purge removes every file it installed.
# Installs and purges the package qorvel here: not for a machine where it is installed for use.
# When apt cannot install or purge it (its lock taken, a dependency it cannot meet), the test
# stops with one line that says so. apt waits QORVEL_APT_LOCK_TIMEOUT seconds (300) for its lock.
#   tests/linux/deb-test.sh dist/qorvel_<version>-1_amd64.deb
set -uo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../lib.sh"
# Runs a command, showing what it printed only when it fails.
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log"; return 1; }; }

work=$(mktemp -d)
on_exit 'rm -rf "$work"'
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout="${QORVEL_APT_LOCK_TIMEOUT:-300}")
need_tools test Xvfb xdotool desktop-file-validate weston
if dpkg-query -W -f='${Status}' qorvel 2>/dev/null | grep -q 'ok installed'; then
  fail "the package qorvel is already installed here; this test installs and purges it: apt-get purge qorvel first"
fi

# A run that stops half way leaves no qorvel behind (none was installed before it).
on_exit 'dpkg-query -W -f="\${Status}" qorvel 2>/dev/null | grep -q "ok installed" && "${apt[@]}" purge qorvel >/dev/null 2>&1'
expect "apt installs the package with its dependencies" apt_or_stop "install $deb" "${apt[@]}" install "$deb"
expect "qorvel on the PATH is the package's" test "$(command -v qorvel)" = /usr/bin/qorvel
dpkg-query -L qorvel >"$work/files"
expect "the program is stripped" sh -c '! file -L /usr/bin/qorvel | grep -q "not stripped"'
while read -r desktop; do
  expect "the desktop entry $desktop is valid" desktop-file-validate "$desktop"
done < <(grep '^/usr/share/applications/.*\.desktop$' "$work/files")

# The window, from the PATH, in a fresh virtual display.
cat >"$work/session" <<'EOF'
#!/usr/bin/env bash
qorvel &
program=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Qorvel V1\.10 - Velmar技术组$' | head -n 1)
[ -n "$window" ] || { echo "no window"; kill "$program"; exit 3; }
xdotool windowfocus --sync "$window" key Escape
( sleep 10; kill "$program" 2>/dev/null ) &
wait "$program"
EOF
chmod +x "$work/session"
(cd "$work" && private_home "$work/home" &&
  LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb quiet on_xvfb "$work/screen" ./session)
expect "qorvel opens its window and exits with 0 on Esc" test $? -eq 0

# On Wayland the compositor shows the icon and name of the desktop entry the app id names.
app_id=$(cd "$work" && bash "$here/../qt/on-weston.sh" --headless "$work/weston" sh -c \
  'WAYLAND_DEBUG=client timeout 5 qorvel 2>&1 >/dev/null | sed -n "s/.*xdg_toplevel@[0-9]*\.set_app_id(\"\([^\"]*\)\").*/\1/p"' |
  head -n 1)
expect "the app id on Wayland (\"$app_id\") names the installed desktop entry" \
  grep -qx "/usr/share/applications/$app_id.desktop" "$work/files"

expect "apt purges the package" apt_or_stop "purge qorvel" "${apt[@]}" purge qorvel
left=$(files_left "$work/files")
expect "the purge leaves none of its files (${left//$'\n'/ })" test -z "$left"
expect "dpkg no longer knows the package" sh -c '! dpkg-query -W -f="\${Status}" qorvel 2>/dev/null | grep -q installed'

tally
