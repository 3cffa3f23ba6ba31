#!/usr/bin/env bash
# Runs a command on a private X display and returns its exit status: Xvfb
# (1024x768, 24-bit unless told) on a free display number, with a window manager
# (openbox unless told otherwise). Everything started here is stopped
# however the command ends.
#
#   scripts/with-display.sh ctest --test-dir build -L x11
#   scripts/with-display.sh --wm xfwm4 CMD...     # openbox (default), xfwm4, metacity, mutter,
#                                                 # fluxbox, icewm, twm, weston, kwin, none
#   scripts/with-display.sh --no-wm CMD...        # the same as --wm none
#   scripts/with-display.sh --screen 320x240 CMD...
#   scripts/with-display.sh --depth 16 CMD...     # 16 (or 30) bits a pixel
#
# --wm weston runs weston's X11 backend inside the Xvfb and gives the command
# DISPLAY of weston's Xwayland instead. --wm kwin runs kwin's Wayland session
# on a virtual output of the screen's size and gives the command DISPLAY of
# its Xwayland and DBUS_SESSION_BUS_ADDRESS of its session bus (its
# screenshots are open to every client there). The command sees the window
# manager's name in VANISHIO_WM and the X server's process id in
# VANISHIO_XVFB_PID, for a test that takes the server away. The test
# programs start their private desktops through this script too, so that
# each window manager is started, and waited for, in this one place.
set -u

wm=openbox
[[ "${VANISHIO_NO_WM:-0}" == 1 ]] && wm=none
screen=1024x768
depth=24
while [[ $# -gt 0 ]]; do
    case "$1" in
    --no-wm) wm=none; shift ;;
    --wm) wm=${2:-}; shift 2 ;;
    --screen) screen=${2:-}; shift 2 ;;
    --depth) depth=${2:-}; shift 2 ;;
    *) break ;;
    esac
done
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--wm openbox|xfwm4|metacity|mutter|fluxbox|icewm|twm|weston|kwin|none] [--screen WxH] [--depth N] CMD..." >&2
    exit 2
fi

# The window manager's command line. Each gets a home of its own, so it
# starts from its defaults and writes nothing into the user's.
case "$wm" in
openbox) wm_command=(openbox --sm-disable) ;;
xfwm4) wm_command=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable) ;;
metacity) wm_command=(metacity --sm-disable) ;;
mutter) wm_command=(dbus-run-session -- mutter --x11 --sm-disable) ;;
fluxbox) wm_command=(fluxbox) ;;
icewm) wm_command=(icewm) ;;
twm) wm_command=(twm) ;;
weston) wm_command=(weston --backend=x11-backend.so --xwayland --socket=vanishio-wayland
                    --width="${screen%x*}" --height="${screen#*x}") ;;
# The installed kwin_wayland carries a file capability that a container
# refuses to run; a copy of it (under the same name) runs. It starts
# Xwayland itself, on a display of its own.
kwin) wm_command=(dbus-run-session -- sh -c 'echo "$DBUS_SESSION_BUS_ADDRESS" >"$0/bus" && exec "$0/kwin_wayland" "$@"'
                  WORKDIR --virtual --xwayland --no-lockscreen --socket=vanishio-wayland
                  --width="${screen%x*}" --height="${screen#*x}") ;;
none) wm_command=() ;;
*) echo "with-display: no such window manager: $wm" >&2; exit 2 ;;
esac

wm_tool=${wm_command[0]:-}
[[ "$wm" == kwin ]] && wm_tool=kwin_wayland
for tool in Xvfb xprop setsid $wm_tool; do
    command -v "$tool" >/dev/null || { echo "with-display: $tool is not installed" >&2; exit 2; }
done

workdir=$(mktemp -d)
# When each window manager is ready for the command's windows, one check
# each. openbox sets _NET_SUPPORTING_WM_CHECK and takes the root before it
# has finished starting, and a window mapped in between can stay unmapped
# for good; its startup command runs once it has finished. twm speaks no
# EWMH; it sets _MIT_PRIORITY_COLORS on the root once it holds it. The
# others are ready once they have set _NET_SUPPORTING_WM_CHECK.
case "$wm" in
openbox)
    wm_command+=(--startup "touch $workdir/wm-ready")
    wm_ready() { test -e "$workdir/wm-ready"; } ;;
twm) wm_ready() { xprop -root _MIT_PRIORITY_COLORS 2>/dev/null | grep -q '(CARDINAL)'; } ;;
*) wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; } ;;
esac
if [[ "$wm" == kwin ]]; then
    cp "$(command -v kwin_wayland)" "$workdir/kwin_wayland"
    wm_command=("${wm_command[@]/WORKDIR/$workdir}")
    # Xwayland's socket; where no X server has run yet there is no folder for it.
    [[ -d /tmp/.X11-unix ]] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; }
fi
xvfb_pid=
wm_pid=
# Runs CHECK every 50 ms until it succeeds (status 0), PID has exited
# (status 1) or TRIES checks have failed (status 1).
poll_until() {
    local pid=$1 tries=$2
    shift 2
    for _ in $(seq 1 "$tries"); do
        "$@" && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
# The window manager runs in a session of its own, so that it goes with
# every helper it started (dbus, xfconfd, Xwayland); one that ignores TERM
# (fluxbox, at times) is killed.
stop_group() {
    local pid=$1
    kill -TERM -- "-$pid" 2>/dev/null || return 0
    for _ in $(seq 1 40); do
        kill -0 -- "-$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -KILL -- "-$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
cleanup() {
    [[ -n "$wm_pid" ]] && stop_group "$wm_pid"
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number it chose to the descriptor given by
# -displayfd once it is ready for clients.
exec {display_fd}>"$workdir/display"
Xvfb -displayfd "$display_fd" -screen 0 "${screen}x${depth}" -nolisten tcp -noreset \
    >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-

read_display_number() { number=$(head -n1 "$workdir/display" 2>/dev/null) && [[ -n "$number" ]]; }
number=
if ! poll_until "$xvfb_pid" 100 read_display_number; then
    echo "with-display: Xvfb did not start" >&2
    cat "$workdir/xvfb.log" >&2
    exit 2
fi
export DISPLAY=":$number"
export VANISHIO_WM=$wm
export VANISHIO_XVFB_PID=$xvfb_pid

if [[ "$wm" != none ]]; then
    mkdir -p "$workdir/home" "$workdir/runtime"
    chmod 700 "$workdir/runtime"
    # fluxbox's style sets a wallpaper through fbsetbg, which, finding no
    # program to set it with, says so in a window of its own a few seconds
    # later: that window takes the focus from whatever a test has just shown.
    if [[ "$wm" == fluxbox ]]; then
        mkdir -p "$workdir/home/.fluxbox"
        echo "background: unset" >"$workdir/home/.fluxbox/overlay"
    fi
    HOME="$workdir/home" XDG_RUNTIME_DIR="$workdir/runtime" NO_AT_BRIDGE=1 \
        QT_QPA_PLATFORM=wayland-org.kde.kwin.qpa KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
        setsid "${wm_command[@]}" >"$workdir/wm.log" 2>&1 </dev/null &
    wm_pid=$!
    if [[ "$wm" == weston ]]; then
        # weston starts Xwayland for the first X client on the display it
        # names in its log.
        read_xwayland_display() {
            xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$workdir/wm.log" | head -n1)
            [[ -n "$xdisplay" ]]
        }
        if ! poll_until "$wm_pid" 100 read_xwayland_display; then
            echo "with-display: weston started no Xwayland" >&2
            cat "$workdir/wm.log" >&2
            exit 2
        fi
        export DISPLAY=$xdisplay
    fi
    if [[ "$wm" == kwin ]]; then
        # kwin names its Xwayland's display only on Xwayland's command line.
        read_kwin_display() {
            local kwin_pid
            kwin_pid=$(pgrep -s "$wm_pid" -x kwin_wayland | head -n1)
            [[ -n "$kwin_pid" ]] || return 1
            xdisplay=$(pgrep -a -P "$kwin_pid" Xwayland | awk '{ print $3 }' | head -n1)
            [[ "$xdisplay" == :* && -s "$workdir/bus" ]]
        }
        if ! poll_until "$wm_pid" 300 read_kwin_display; then
            echo "with-display: kwin started no Xwayland" >&2
            cat "$workdir/wm.log" >&2
            exit 2
        fi
        export DISPLAY=$xdisplay
        DBUS_SESSION_BUS_ADDRESS=$(cat "$workdir/bus")
        export DBUS_SESSION_BUS_ADDRESS
    fi
    if ! poll_until "$wm_pid" 200 wm_ready; then
        echo "with-display: $wm did not take the display" >&2
        cat "$workdir/wm.log" >&2
        exit 2
    fi
fi

"$@"
status=$?
exit "$status"
