#!/usr/bin/env bash
# Runs atspi_test.py against the Linux program on a virtual X display of its own, with a private
# session bus (which starts the AT-SPI bus and registry of at-spi2-core when asked).
#   tests/qt/run-atspi.sh <path of qorvel>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# pyatspi is Debian's package for the system's Python; a Python of one's own may not see it.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v dbus-run-session >/dev/null || missing+=(dbus)
[ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] || missing+=(at-spi2-core)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "run-atspi: ${missing[*]} missing: run scripts/install-deps test" >&2
  exit 1
fi
# The X display only: a desktop session's Wayland or bus must not leak in.
exec env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  dbus-run-session -- "$python" "$here/atspi_test.py" "$1"
