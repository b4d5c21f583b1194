#!/bin/sh
# Builds the fuzz preset and runs each fuzz target for a bounded time.
#
#   fuzz/run.sh [seconds per target, default 60]
#
# QORVEL_JOBS sets how many compile jobs the build may run (default 2).
#
# Each target starts from its committed seeds (fuzz/corpus/<target>/, never written to) and
# keeps what it finds in build/fuzz/corpus/<target>/ for the next run. A crashing input is
# written to build/fuzz/artifacts/; the script then exits non-zero once every target has run.
set -eu

seconds=${1:-60}
case $seconds in
    ''|*[!0-9]*) echo "usage: $0 [seconds per target]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${QORVEL_JOBS:-2}"

mkdir -p "$build/artifacts"
failed=""
for target in fuzz_primitives fuzz_events; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    echo "== $target: $seconds s"
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
            -artifact_prefix="$build/artifacts/$target-" "$corpus" "$root/fuzz/corpus/$target"; then
        failed="$failed $target"
    fi
done

if [ -n "$failed" ]; then
    echo "crashed:$failed (inputs in $build/artifacts)" >&2
    exit 1
fi
echo "no crash"
