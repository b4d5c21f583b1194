#!/usr/bin/env bash
# Soak benchmark of the Windows program under Wine: the end-to-end driver plays qorvel.exe
# with real input for a long time (placements at typed coordinates, removals at pressed
# points, then refused placements whose message box is closed with its button) and prints the
# program's private bytes after a warm-up of 100 actions and every 1,000 actions after. It
# reports and asserts nothing about the figures; it fails only when an action has no effect.
#   bench/win32/soak.sh [placements and removals, default 10000] [refusals, default 10000]
# Run after `cmake --build --preset windows`.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
QORVEL_E2E_SOAK="${1:-10000} ${2:-10000}" exec "$root/tests/win32/run-e2e.sh" "$root/build/windows"
