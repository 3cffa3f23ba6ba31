#!/bin/sh
# Installs, through apt-get, the Debian packages that building, running and
# testing need, but only those that are missing. Sourced by run.sh and test.sh.
set -eu

packages="g++ cmake ninja-build pkg-config
  libx11-dev libxrandr-dev libxtst-dev libcairo2-dev libfontconfig-dev libfreetype-dev libjpeg62-turbo-dev libcanberra-dev libasound2-dev
  fonts-liberation2 sound-theme-freedesktop"
if [ "${1:-}" = "--tests" ]; then
  packages="$packages libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox x11-utils x11-xserver-utils xdotool twm
    xfwm4 metacity mutter fluxbox icewm weston xwayland dbus-daemon clang libclang-rt-14-dev valgrind"
fi

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  echo "Installing:$missing"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends $missing
fi
