#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package from the CMake tree as a distribution builds it
# (dpkg-buildflags' flags and nothing of CMake's own, installed under /usr
# with the program in /usr/games), checks it with lintian, where any error or
# warning fails, and the installed program and its module with
# hardening-check. DEB_BUILD_OPTIONS is read as debhelper reads it: noopt
# (dpkg-buildflags then gives -O0), nostrip (packaging/Strip.cmake then
# strips nothing) and parallel=N (N jobs; one without it).
#
#   scripts/package.sh [BUILD_DIR]       (default: build-deb)
#   apt install ./build-deb/vanishio_*.deb
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-deb}

# The package's folders and files get Debian's modes whatever the caller's
# umask: CPack takes them from the staged files.
umask 022

noopt=0 nostrip=0 jobs=1
for option in ${DEB_BUILD_OPTIONS:-}; do
    case $option in
    noopt) noopt=1 ;;
    nostrip) nostrip=1 ;;
    parallel=*) jobs=${option#parallel=} ;;
    esac
done

# As debhelper does for CMake: the preprocessor flags go with the compiler's,
# and the build type None adds no flags of its own after them. Bind-now, as
# the package's own rules would ask for it, unless the caller says otherwise.
# The flags are given on every run, not left to CMake's first look at the
# environment, so that a build folder used before takes the new ones.
export DEB_BUILD_MAINT_OPTIONS="${DEB_BUILD_MAINT_OPTIONS:-hardening=+all}"
# Stack clash protection, which later releases of dpkg-buildflags ask for
# themselves, as the package's own rules would add it.
export DEB_CXXFLAGS_MAINT_APPEND="${DEB_CXXFLAGS_MAINT_APPEND:--fstack-clash-protection}"
eval "$(dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"
cmake --preset package -B "$build" -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
# Every compile and link line goes to the log, as a distribution's build log
# keeps them; ninja runs again whatever was built with other flags.
log=$build/build.log
if ! cmake --build "$build" --verbose -j "$jobs" >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
# As a distribution's build-log check reads it: every compile line carries
# the compiler flags given, and every link line the linker's.
compiles=$(grep -F -e 'c++ ' "$log" | grep -F -e ' -c ' || true)
links=$(grep -F -e 'c++ ' "$log" | grep -vF -e ' -c ' | grep -F -e ' -o ' || true)
if { [ -n "$compiles" ] && printf '%s\n' "$compiles" | grep -qvF -e "$CXXFLAGS"; } ||
    { [ -n "$links" ] && printf '%s\n' "$links" | grep -qvF -e "$LDFLAGS"; }; then
    echo "not every compile line has \"$CXXFLAGS\" and every link line \"$LDFLAGS\" (see $log)" >&2
    exit 1
fi
rm -f "$build"/vanishio_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/vanishio_*.deb)
echo "built $deb ($jobs jobs; compile and link lines in $log)"

# What the caller asked for under noopt and nostrip is exactly what lintian
# would report of it.
suppress=""
[ "$noopt" = 0 ] || suppress="hardening-no-fortify-functions"
[ "$nostrip" = 0 ] || suppress="${suppress:+$suppress,}unstripped-binary-or-object,binary-has-unneeded-section"
echo "lintian $(basename "$deb"):"
lintian --display-info --fail-on error,warning ${suppress:+--suppress-tags "$suppress"} "$deb"
echo "lintian: no error, no warning"

unpacked=$build/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
# Debian 12's dpkg-buildflags asks for no control-flow protection, and its
# C start-up files (Scrt1.o) lack the mark, so no program of that release has
# it. Fortified calls need the optimiser, so noopt goes without them. The
# fonts module's only fortifiable calls copy into buffers whose size the
# compiler cannot know, which no fortified call can check, so hardening-check
# finds none there however it is built; its compile lines carry the flag.
nofortify=""
[ "$noopt" = 0 ] || nofortify="--nofortify"
# shellcheck disable=SC2086
hardening-check --nocfprotection $nofortify "$unpacked"/usr/games/vanishio
hardening-check --nocfprotection --nofortify "$unpacked"/usr/lib/*/vanishio/vanishio-fonts.so
