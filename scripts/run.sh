#!/bin/sh
# Builds the program and runs it. Without a display it says so and draws the
# storyboard of a whole run instead.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DVANISHIO_TESTS=OFF -DVANISHIO_BENCH=OFF >/dev/null
cmake --build build --target vanishio vanishio-storyboard
if [ -z "${DISPLAY:-}" ]; then
  echo "No display here (DISPLAY is not set), so here is a whole run as a storyboard instead."
  exec build/storyboard/vanishio-storyboard -o "$PWD/vanishio-storyboard.png"
fi
exec build/app/vanishio
