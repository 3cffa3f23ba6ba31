#!/usr/bin/env bash
# Counts, on kwin's Wayland session (scripts/with-display.sh --wm kwin), the
# pictures the compositor shows without any of the program's screens while
# the program runs through the trick: its own screenshots, back to back,
# beside whole runs driven as a user would (vanishio-xprobe drive), each run
# watched on its own, so that only its eight screen changes count (frmFlash
# to frmWelcome ... frmFinal to frmA20). A figure of what a user sees, moving
# with the machine's speed; nothing asserts it.
#
#   bench/scripts/screen-gaps.sh [BUILD_DIR] [RUNS] [PROGRAM]
#       (defaults: build, 2 runs, the build's vanishio)
#   KWIN_EFFECTS_FORCE_ANIMATIONS=1 bench/scripts/screen-gaps.sh   # with kwin's fades
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-2}
program=${3:-$build/app/vanishio}
if [[ "${VANISHIO_WM:-}" != kwin ]]; then
    exec "$root/scripts/with-display.sh" --wm kwin --screen 1280x1024 "$0" "$build" "$runs" "$program"
fi
for run in $(seq 1 "$runs"); do
    echo "== run $run of $program (8 screen changes)"
    "$build/bench/vanishio-screen-gaps" --seconds 600 &
    gaps=$!
    sleep 1
    "$build/bench/vanishio-xprobe" drive --runs 1 --quiet -- "$program" >/dev/null || true
    kill -INT "$gaps"
    wait "$gaps"
done
