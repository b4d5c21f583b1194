#!/usr/bin/env bash
# Times whole processes, start to a painted window, and their peak resident memory: the
# program (as app/main.cpp starts it, ending after its first paint) against a bare Qt Widgets
# window of the same size, alternating runs, on one virtual X display. A third window, the bare
# one with the program's texts in one label, shows how much of the memory difference drawing
# Chinese text costs by itself (font stack, fontconfig, the CJK face's glyphs).
#   bench/qt/startup.sh [runs]     (default 20 runs of each; build preset linux first)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-20}
bin=build/linux/bench
. tests/lib.sh
for program in qorvel_startup_probe qt_bare_window qt_text_window; do
  [ -x "$bin/$program" ] || fail "$bin/$program missing; build preset linux first"
done
need_tools extras Xvfb
[ -x /usr/bin/time ] || fail "/usr/bin/time missing: run scripts/install-deps extras"

work=$(mktemp -d)
on_exit 'rm -rf "$work"'
screen_session "$work/screen"
export DISPLAY=$display QT_QPA_PLATFORM=xcb
results=$work/results
# One run: wall time in ms (start to exit after the first paint) and peak RSS in KiB.
measure() {
  local start end rss
  start=$(date +%s%N)
  rss=$(/usr/bin/time -f %M "$bin/$1" 2>&1 >/dev/null | tail -n 1)
  end=$(date +%s%N)
  echo "$1 $(( (end - start) / 1000 )) $rss" >>"$results"
}
measure qt_bare_window; measure qt_text_window; measure qorvel_startup_probe  # warm the caches, not counted
: >"$results"
for ((i = 0; i < runs; i++)); do
  measure qorvel_startup_probe
  measure qt_bare_window
done
# The text window runs on its own afterwards: put in the loop above it shifts the program's
# times by several milliseconds, depending on which program runs before which. Only its
# memory is compared.
for ((i = 0; i < runs; i++)); do
  measure qt_text_window
done

python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def column(name, index):
    return [int(r[index]) for r in rows if r[0] == name]
figures = {}
for name in ("qorvel_startup_probe", "qt_bare_window", "qt_text_window"):
    times, rss = column(name, 1), column(name, 2)
    figures[name] = (statistics.median(times) / 1000, statistics.median(rss) / 1024)
    print(f"{name:22} runs {len(times):3}  start to painted: median {figures[name][0]:7.1f} ms "
          f"(min {min(times) / 1000:.1f}, max {max(times) / 1000:.1f})  peak RSS: median {figures[name][1]:6.1f} MiB")
program, bare, text = (figures[name] for name in ("qorvel_startup_probe", "qt_bare_window", "qt_text_window"))
print(f"ratio program / bare window: time {program[0] / bare[0]:.3f}x, peak RSS {program[1] / bare[1]:.3f}x")
print(f"ratio program / text window: peak RSS {program[1] / text[1]:.3f}x")
PY
