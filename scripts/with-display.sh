#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb (1024x768, 24-bit) on a free
# display number, with openbox as the window manager, and returns the
# command's exit status. Both servers are stopped however the command ends.
#
#   scripts/with-display.sh ctest --test-dir build -L x11
#   VANISHIO_NO_WM=1 scripts/with-display.sh CMD...   # no window manager
#   scripts/with-display.sh --no-wm CMD...            # the same
set -u

no_wm=${VANISHIO_NO_WM:-0}
if [[ "${1:-}" == "--no-wm" ]]; then
    no_wm=1
    shift
fi
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--no-wm] CMD..." >&2
    exit 2
fi

for tool in Xvfb xprop; do
    command -v "$tool" >/dev/null || { echo "with-display: $tool is not installed" >&2; exit 2; }
done
if [[ "$no_wm" != 1 ]] && ! command -v openbox >/dev/null; then
    echo "with-display: openbox is not installed" >&2
    exit 2
fi

workdir=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number it chose to the descriptor given by
# -displayfd once it is ready for clients.
exec {display_fd}>"$workdir/display"
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-

number=
for _ in $(seq 1 100); do
    number=$(head -n1 "$workdir/display" 2>/dev/null)
    [[ -n "$number" ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
done
if [[ -z "$number" ]]; then
    echo "with-display: Xvfb did not start" >&2
    cat "$workdir/xvfb.log" >&2
    exit 2
fi
export DISPLAY=":$number"

if [[ "$no_wm" != 1 ]]; then
    openbox --sm-disable >"$workdir/openbox.log" 2>&1 &
    wm_pid=$!
    # The window manager is ready once it has set _NET_SUPPORTING_WM_CHECK.
    ready=0
    for _ in $(seq 1 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            ready=1
            break
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.05
    done
    if [[ "$ready" != 1 ]]; then
        echo "with-display: openbox did not take the display" >&2
        cat "$workdir/openbox.log" >&2
        exit 2
    fi
fi

"$@"
status=$?
exit "$status"
