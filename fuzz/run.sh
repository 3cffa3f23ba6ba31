#!/usr/bin/env bash
# Builds the fuzz targets with clang++ into build-fuzz and runs each for a
# bounded time (30 s unless told), starting from the seeds, the program's own
# pictures (for the picture decoders) and every kept regression input. A crash, leak or timeout fails
# the run and leaves the input in build-fuzz/artifacts/; keep it under
# fuzz/regressions/<target>/ once the decoder is fixed.
#
#   fuzz/run.sh            # 30 s per target, as CI runs it
#   fuzz/run.sh 3600       # an hour per target, by hand
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${VANISHIO_FUZZ_SECONDS:-30}}
build=${VANISHIO_FUZZ_BUILD:-build-fuzz}

cmake --preset fuzz -B "$build" >/dev/null
# ninja reports a failed compile or link on standard output: show it then.
if ! cmake --build "$build" --target FuzzJpeg FuzzIcon FuzzXSettings FuzzResources >"$build/build.log"; then
    echo "fuzz: the targets did not build (log: $build/build.log)" >&2
    grep -v '^\[' "$build/build.log" | tail -30 >&2
    exit 1
fi

status=0
for kind in jpeg icon xsettings resources; do
    case $kind in
    jpeg) target=FuzzJpeg ext=jpg ;;
    icon) target=FuzzIcon ext=ico ;;
    xsettings) target=FuzzXSettings ext= ;;
    resources) target=FuzzResources ext= ;;
    esac
    corpus="$build/corpus/$kind"
    mkdir -p "$corpus" "$build/artifacts"
    cp fuzz/seeds/$kind/* "$corpus"/
    if [[ -n "$ext" ]]; then cp assets/*.$ext "$corpus"/; fi
    cp fuzz/regressions/$kind/* "$corpus"/ 2>/dev/null || true
    log="$build/$target.log"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$kind-" "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $target: ${runs:-?} executions in ${seconds} s, no crash; corpus $(ls "$corpus" | wc -l) inputs"
    else
        status=1
        echo "fuzz $target: FAILED; the input is in $build/artifacts/ (log: $log)" >&2
        grep -E "ERROR|SUMMARY|Test unit written" "$log" >&2 || tail -30 "$log" >&2
    fi
done
exit $status
