#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package as a packager with a group-writable umask (0002)
# and DEB_BUILD_OPTIONS="noopt nostrip" would, and checks that scripts/package.sh
# passes lintian and hardening-check all the same, that every compile line
# shows -O0 and none -O2, that the package's folders and files have Debian's
# modes, and that the binaries keep their symbols. Then it strips copies of
# those binaries as the package is stripped without nostrip, and checks that
# the comment section, the symbol table and the debugging information are
# gone and the module keeps the symbol the program opens it by.
#
#   check-package.sh SOURCE_DIR SCRATCH_DIR
set -u
source=$1 scratch=$2

for tool in dpkg-buildflags lintian hardening-check readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
build=$scratch/build
if ! (umask 0002 && DEB_BUILD_OPTIONS="noopt nostrip parallel=4" "$source/scripts/package.sh" "$build"); then
    echo "FAIL: scripts/package.sh under umask 0002 and noopt nostrip"
    exit 1
fi
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

compiles=$(grep -F -e 'c++ ' "$build/build.log" | grep -F -e ' -c ')
[ -n "$compiles" ] || fail "no compile line in the build log"
if printf '%s\n' "$compiles" | grep -qv -e ' -O0 '; then fail "a compile line without -O0"; fi
if printf '%s\n' "$compiles" | grep -q -e ' -O[1-3s] '; then fail "a compile line optimises"; fi

deb=$(ls "$build"/vanishio_*.deb)
modes=$(dpkg-deb -c "$deb" | awk '{print $1}' | sort -u | tr '\n' ' ')
[ "$modes" = "-rw-r--r-- -rwxr-xr-x drwxr-xr-x " ] || fail "the package's modes are $modes"

program=$build/unpacked/usr/games/vanishio
module=$(ls "$build"/unpacked/usr/lib/*/vanishio/vanishio-fonts.so)
sections() { readelf -SW "$1" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p'; }
for binary in "$program" "$module"; do
    for section in .symtab .debug_info .comment; do
        sections "$binary" | grep -qx -e "$section" || fail "$binary has no $section under nostrip"
    done
done

# The same binaries as the package strips them without nostrip.
staged=$scratch/staged
mkdir -p "$staged"
cp "$program" "$module" "$staged"
if ! DEB_BUILD_OPTIONS= cmake -DCPACK_TEMPORARY_INSTALL_DIRECTORY="$staged" -DCPACK_VANISHIO_STRIP=strip \
    -P "$source/packaging/Strip.cmake"; then
    fail "packaging/Strip.cmake"
fi
for binary in "$staged/vanishio" "$staged/vanishio-fonts.so"; do
    for section in .symtab .debug_info .comment; do
        if sections "$binary" | grep -qx -e "$section"; then fail "$binary keeps $section once stripped"; fi
    done
done
readelf --dyn-syms -W "$staged/vanishio-fonts.so" | grep -qw vanishio_open_typesetter ||
    fail "the stripped module has lost the symbol the program opens it by"

[ "$failures" = 0 ] && echo "package: every check passed"
[ "$failures" = 0 ]
