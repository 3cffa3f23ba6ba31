#!/usr/bin/env bash
# The round trips each program makes to the X server before it maps its
# first window: each time it waits for a reply (the replies to requests sent
# together, as XInternAtoms or XCB sends them, counted once), read from
# xtrace between the program and the display the caller has set up. The
# connection's own set-up is not counted; the display's opening is (Xlib's
# BIG-REQUESTS, the resources and XKB: five).
#
#   bench/scripts/round-trips.sh PROGRAM [ARGS...] [-- PROGRAM [ARGS...]]...
set -euo pipefail
command -v xtrace >/dev/null || { echo "round-trips.sh: xtrace is not installed (scripts/setup.sh --tests)" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT

count() {
    # "NNN:<:SEQ: ..." is a request, "NNN:>:SEQ:LEN: Reply to ..." a reply
    # (SEQ in hexadecimal). A reply to the newest request sent is one the
    # program waited for: it had sent nothing after it. A batch sent whole
    # (XInternAtoms, XCB's cookies) is so waited for once, at its last reply.
    awk '
        / Request\([0-9]+\): MapWindow / { exit }
        /^[0-9]+:<:[0-9a-f]+:/ { split($0, f, ":"); newest = f[3] }
        /^[0-9]+:>:[0-9a-f]+:[0-9]+: Reply to / { split($0, f, ":"); if (f[3] == newest) trips++ }
        END { print trips + 0 }
    ' "$log"
}

run() {
    local name; name=$(basename "$1")
    local number=$(( ${DISPLAY#*:} + 1 ))
    while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
    local proxy=":$number"
    : >"$log"
    xtrace -n -d "$DISPLAY" -D "$proxy" -o "$log" -- "$@" >/dev/null 2>&1 &
    local pid=$!
    # Until the first window is mapped (the program stays up after it).
    for _ in $(seq 100); do
        grep -q ' MapWindow ' "$log" 2>/dev/null && break
        sleep 0.1
    done
    pkill -P "$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    printf '%-28s %2d round trips before its first map\n' "$name" "$(count)"
}

program=()
for arg in "$@" --; do
    if [[ "$arg" == -- ]]; then
        [[ ${#program[@]} -gt 0 ]] && run "${program[@]}"
        program=()
    else
        program+=("$arg")
    fi
done
