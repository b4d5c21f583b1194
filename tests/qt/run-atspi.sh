#!/usr/bin/env bash
# Runs atspi_test.py against the Linux program on a virtual X display of its own, with a private
# session bus (which starts the AT-SPI bus and registry of at-spi2-core when asked) and a home
# of its own in the work folder.
#   tests/qt/run-atspi.sh <path of qorvel> <work folder>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../lib.sh"
program=$1
work=$2
# pyatspi is Debian's package for the system's Python; a Python of one's own may not see it.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
need_tools test Xvfb dbus-run-session
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] ||
  fail "at-spi2-core missing: run scripts/install-deps test"
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi missing: run scripts/install-deps test"

rm -rf "$work"
private_home "$work/home"
screen_session "$work/screen"
# The X display only: a desktop session's Wayland or bus must not leak in.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
DISPLAY=$display QT_QPA_PLATFORM=xcb dbus-run-session -- "$python" "$here/atspi_test.py" "$program"
