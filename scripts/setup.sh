#!/bin/sh
# Installs, through apt-get, the Debian packages that building, running and
# testing need, but only those that are missing. Run by run.sh and test.sh.
#
#   scripts/setup.sh            # what building and running the program needs
#   scripts/setup.sh --tests    # and what the tests, the checked builds and the package need
#
# Without root and without sudo it prints the apt-get line that would install
# what is missing and stops. The font and the sound theme are only needed at
# run time (the program falls back without them), so their absence alone
# stops nothing.
set -eu

required="g++ cmake ninja-build pkg-config
  libx11-dev libx11-xcb-dev libxcb-randr0-dev libxext-dev libxpresent-dev libxtst-dev libcairo2-dev libfontconfig-dev libfreetype-dev
  libjpeg62-turbo-dev libcanberra-dev libasound2-dev libvorbis-dev libsystemd-dev libatspi2.0-dev"
runtime="fonts-liberation2 sound-theme-freedesktop libcanberra-pulse"
if [ "${1:-}" = "--tests" ]; then
  required="$required libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox x11-utils x11-xserver-utils xdotool twm
    xfwm4 metacity mutter fluxbox icewm weston xwayland kwin-wayland breeze libglib2.0-dev dbus-daemon clang
    libclang-rt-14-dev clang-format valgrind pulseaudio pulseaudio-utils pipewire-pulse wireplumber
    dpkg-dev file lintian desktop-file-utils appstream man-db devscripts at-spi2-core python3-gi gir1.2-atspi-2.0
    orca xtrace $runtime"
  runtime=""
fi

missing_of() {
  for p in $1; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      printf ' %s' "$p"
    fi
  done
}
missing_required=$(missing_of "$required")
missing_runtime=$(missing_of "$runtime")
missing="$missing_required$missing_runtime"
[ -n "$missing" ] || exit 0

apt="apt-get -o DPkg::Lock::Timeout=600"
if [ "$(id -u)" = 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  if [ -n "$missing_required" ]; then
    echo "Missing Debian packages; as root, run:" >&2
    echo "  apt-get install$missing" >&2
    exit 1
  fi
  echo "Not installed (needed only at run time; the program falls back without them):$missing_runtime" >&2
  echo "  apt-get install$missing_runtime" >&2
  exit 0
fi

echo "Installing:$missing"
$sudo $apt update -q
if ! DEBIAN_FRONTEND=noninteractive $sudo $apt install -y -q --no-install-recommends $missing; then
  [ -z "$missing_required" ] || exit 1
  echo "Could not install$missing_runtime (needed only at run time); going on without them." >&2
fi
