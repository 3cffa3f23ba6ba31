#!/usr/bin/env bash
# The checked builds: everything built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan) and every test run there on a
# private display (among them the real program closed while a cue plays
# into a private PulseAudio server), one whole run of the trick on the
# virtual clock under the sanitizers and once more under valgrind memcheck
# (build-valgrind, an ordinary build), then the bounded fuzz runs. Any report
# fails the script.
#
#   scripts/checked-builds.sh                    # as CI runs it
#   VANISHIO_FUZZ_SECONDS=600 VANISHIO_STORM_EVENTS=1000000 scripts/checked-builds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
step() { printf '\n== %s\n' "$*"; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The storm runs about three times slower under the sanitizers.
export VANISHIO_STORM_EVENTS=${VANISHIO_STORM_EVENTS:-30000}

step "AddressSanitizer + UndefinedBehaviorSanitizer build (build-asan)"
cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs"

step "every test, sanitized"
scripts/with-display.sh ctest --test-dir build-asan --output-on-failure -j "$jobs"

step "one whole run of the trick on the virtual clock, sanitized"
build-asan/storyboard/vanishio-storyboard --timeline -o build-asan/storyboard.png
build-asan/storyboard/vanishio-storyboard --duh --timeline -o build-asan/storyboard-duh.png >/dev/null

step "one whole run under valgrind memcheck (build-valgrind)"
cmake --preset valgrind >/dev/null
cmake --build build-valgrind -j "$jobs" --target vanishio-storyboard
# Only the run itself (--timeline): drawing the storyboard's sheet is not the
# program. The suppressions name the libraries' own losses.
for args in "" "--duh"; do
    valgrind --quiet --num-callers=40 --leak-check=full --errors-for-leak-kinds=definite,indirect \
        --error-exitcode=1 --suppressions=tests/reliability/valgrind.supp \
        build-valgrind/storyboard/vanishio-storyboard $args --timeline >/dev/null
    echo "valgrind, one run${args:+ clicking the cards}: no invalid access, no definite or indirect leak"
done

step "bounded fuzz runs"
fuzz/run.sh "${VANISHIO_FUZZ_SECONDS:-30}"
