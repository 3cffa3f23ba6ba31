#!/bin/sh
# Builds the program and runs it. Without a display it says so and draws the
# storyboard of a whole run instead. It builds in build-run/, apart from
# test.sh's build/, so that running one does not reconfigure the other's tree.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset run >/dev/null
cmake --build build-run --target vanishio vanishio-storyboard
if [ -z "${DISPLAY:-}" ]; then
  echo "No display here (DISPLAY is not set), so here is a whole run as a storyboard instead."
  exec build-run/storyboard/vanishio-storyboard -o "$PWD/vanishio-storyboard.png"
fi
exec build-run/app/vanishio
