#!/bin/sh
# Builds everything with warnings as errors and runs every test, builds the
# Debian package and checks it with lintian, then the checked builds (the
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, a whole run
# under valgrind, bounded fuzzing). The tests that need a display get their
# own Xvfb and window manager, which are stopped afterwards. It builds in
# build/; run.sh keeps to build-run/.
#
#   scripts/test.sh                       # everything, as CI runs it
#   VANISHIO_QUICK=1 scripts/test.sh      # the ordinary build's tests only
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
# One format for the code (.clang-format): unformatted code fails here, before anything is built.
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
cmake --preset test >/dev/null
cmake --build build
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
# The package is built as a packager would, but on every core unless told otherwise.
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}" scripts/package.sh
if [ "${VANISHIO_QUICK:-0}" != 1 ]; then
  scripts/checked-builds.sh
fi
