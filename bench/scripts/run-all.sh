#!/usr/bin/env bash
# Builds the program with its benchmarks and prints every figure of
# docs/performance.md, each after the command that printed it. The
# measurements of a real display run on a private Xvfb with openbox
# (scripts/with-display.sh), those of a compositor on kwin's Wayland session
# (screen-gaps.sh). About twelve minutes; CI does not run it.
#
#   bench/scripts/run-all.sh [BUILD_DIR]      (default: build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-bench}

cmake -S "$root" --preset bench -B "$build" >/dev/null
cmake --build "$build"
"$root/scripts/with-display.sh" "$root/bench/scripts/figures.sh" "$build"
echo "\$ bench/scripts/screen-gaps.sh $build 3"
exec "$root/bench/scripts/screen-gaps.sh" "$build" 3
