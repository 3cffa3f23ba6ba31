#!/bin/sh
# Builds everything and runs every test. The tests that need a display get
# their own Xvfb and window manager, which are stopped afterwards.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
cmake -S . -B build -G Ninja -DVANISHIO_TESTS=ON -DVANISHIO_BENCH=ON >/dev/null
cmake --build build
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
