#!/usr/bin/env bash
# The browser program in Debian's Chromium, headless (tests/web/browser-test.mjs): builds the
# site (the web preset), installs the test's npm packages from tests/web's lock file, captures
# the Linux program's window after the game scripts/screenshot.sh plays, when a Linux program
# is given, or else takes docs/screenshot.png, that script's capture, and runs the test against
# the site served by scripts/serve-web. The browser's captures go to build/web-test/captures.
# Closes with "N passed, N failed".
#   tests/web/run-browser.sh [LINUX_PROGRAM]
set -uo pipefail
cd "$(dirname "$0")/../.."
. tests/lib.sh
need_tools test chromium node npm Xvfb xdotool import
linux_program=${1:-}
work=build/web-test
rm -rf "$work"
mkdir -p "$work/captures"
# npm's cache and Chromium's settings in the test's folder, not the caller's home.
private_home "$work/home"
export npm_config_cache="$PWD/$work/npm-cache" npm_config_update_notifier=false

cmake --workflow --preset web >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log"; fail "the web preset does not build"; }
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >"$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; fail "could not install tests/web's packages (puppeteer-core, axe-core) from the npm registry"; }

reference=docs/screenshot.png
if [ -n "$linux_program" ]; then
  [ -x "$linux_program" ] || fail "no Linux program at $linux_program: build the linux preset first"
  QORVEL_PROGRAM=$linux_program scripts/screenshot.sh "$work/captures/linux-game.png" >"$work/screenshot.log" 2>&1 ||
    { cat "$work/screenshot.log"; fail "could not capture the Linux program's game"; }
  reference=$work/captures/linux-game.png
fi
node tests/web/browser-test.mjs build/web/site tests/web/node_modules "$reference" "$work/captures"
