#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from the CMake tree as a distribution builds it
# (dpkg-buildflags' flags, installed under /usr with the program in
# /usr/games), checks it with lintian, where any error or warning fails, and
# the installed program and its module with hardening-check.
#
#   scripts/package.sh [BUILD_DIR]       (default: build-deb)
#   apt install ./build-deb/vanishio_*.deb
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-deb}

# As debhelper does for CMake: the preprocessor flags go with the compiler's.
eval "$(dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DVANISHIO_TESTS=OFF -DVANISHIO_BENCH=OFF -DVANISHIO_STATIC_LIBS=OFF \
    -DVANISHIO_WERROR=ON >/dev/null
cmake --build "$build"
rm -f "$build"/vanishio_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vanishio_*.deb)
echo "built $deb"

echo "lintian $(basename "$deb"):"
lintian --display-info --fail-on error,warning "$deb"
echo "lintian: no error, no warning"

unpacked=$build/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
# The control-flow protection mark needs every object of the link to carry
# it, and Debian 12's C start-up files (Scrt1.o) do not, so no program of
# that release has it; the code is compiled for it all the same.
hardening-check --nocfprotection "$unpacked"/usr/games/vanishio "$unpacked"/usr/lib/*/vanishio/vanishio-fonts.so
