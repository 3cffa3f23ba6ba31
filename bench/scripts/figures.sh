#!/usr/bin/env bash
# The measurements behind docs/performance.md, on the display the caller has
# set up (DISPLAY, with a window manager running): run-all.sh gives it a
# private Xvfb and openbox. Every program measured is measured beside its
# floor in the same run, the two taking turns. Paths are printed as BUILD
# and ROOT.
#
#   bench/scripts/figures.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
probe=$build/bench/vanishio-xprobe
program=$build/app/vanishio
traced=$build/bench/vanishio-traced
floor=$build/bench/vanishio-floor-xlib
libfloor=$build/bench/vanishio-floor-libraries
splash=$root/assets/splashPicture.jpg

spinners=()
stop_spinners() {
    for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null || true; done
    spinners=()
}
trap stop_spinners EXIT

run() {
    echo
    echo "\$ $*" | sed "s|$build|BUILD|g; s|$root|ROOT|g"
    "$@"
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"

echo
echo "== 1. Start-up: exec to the first window shown and drawn"
run "$probe" startup --runs 30 -- "$floor" -- "$program" -- "$libfloor" "$splash"

echo
echo "(the same at 144 and 192 dots per inch, Xft.dpi set on the display, beside a floor showing a picture of the splash's size there)"
resources=$(xrdb -query 2>/dev/null || true)
for density in 144:320x450 192:426x600; do
    echo "\$ echo \"Xft.dpi: ${density%%:*}\" | xrdb -nocpp -merge"
    echo "Xft.dpi: ${density%%:*}" | xrdb -nocpp -merge
    run "$probe" startup --runs 30 -- "$floor" --size "${density#*:}" -- "$program"
done
if [[ -n "$resources" ]]; then xrdb -nocpp -load <<<"$resources"; else xrdb -remove; fi
echo
echo "(the round trips before the first map)"
run "$root/bench/scripts/round-trips.sh" "$floor" -- "$program"

echo
echo "== 2. Memory: peak resident size of a whole run; the rebuke loop on the virtual clock"
run "$probe" drive --runs 3 --quiet -- "$libfloor" "$splash" --once -- "$floor" --once -- "$program"
run "$build/bench/vanishio-roundtrip-memory" 1000

echo
echo "== 3. Idle: wake-ups and CPU time while a screen waits for its button"
run "$probe" drive --idle 10 --settle 3 --quiet -- "$program"

echo
echo "== 4. Timing: lateness of each tick's work against its due time"
run "$probe" drive --runs 3 --trace --quiet -- "$traced"
echo
echo "(two other cores kept busy)"
for _ in 1 2; do
    ( while :; do :; done ) &
    spinners+=($!)
done
run "$probe" drive --runs 3 --trace --quiet -- "$traced"
stop_spinners

echo
echo "== 5. Click to next screen: button released to the next window shown"
run "$probe" drive --runs 15 --click-floor --stop-after floor-next,frmShuffle --quiet -- "$floor" --click -- "$program"

echo
echo "== 6. Rendering and decoding"
run "$build/bench/render_bench" --benchmark_min_time=0.2
run "$build/bench/decode_bench" --benchmark_min_time=0.2
run "$build/bench/scaling_bench" --benchmark_min_time=0.2
