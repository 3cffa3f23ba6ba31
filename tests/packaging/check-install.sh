#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a scratch DESTDIR and checks what a packager checks:
# the desktop entry (named by the metainfo's id) and the metainfo validate,
# both speak the six languages of the menu, the manual page formats without
# a warning, every icon size of the hicolor theme is there with its size right
# and an alpha channel, with the scalable and the symbolic icon, and the
# program and its module are where the desktop entry and the program look for
# them.
#
#   check-install.sh BUILD_DIR BINDIR LIBDIR DATADIR MANDIR [MODULE]   (absolute paths, as installed)
set -u
build=$1 bindir=$2 libdir=$3 datadir=$4 mandir=$5 module=${6:-}

for tool in desktop-file-validate appstreamcli file groff; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (scripts/setup.sh --tests installs it)"
        exit 77
    fi
done

destdir=$(mktemp -d)
trap 'rm -rf "$destdir"' EXIT
DESTDIR=$destdir cmake --install "$build" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() {  # check WHAT COMMAND...: the command must succeed and print nothing
    what=$1; shift
    if ! out=$("$@" 2>&1) || [ -n "$out" ]; then fail "$what"; printf '%s\n' "$out"; fi
}

[ -x "$destdir$bindir/vanishio" ] || fail "no program in $bindir"
[ -z "$module" ] || [ -f "$destdir$libdir/vanishio/$module" ] || fail "no $module in $libdir/vanishio"

entry=$destdir$datadir/applications/org.vanishio.vanishio.desktop
check "desktop-file-validate" desktop-file-validate "$entry"
grep -qx "Exec=$bindir/vanishio" "$entry" || fail "the desktop entry does not start $bindir/vanishio"
for key in StartupNotify StartupWMClass Keywords GenericName; do
    grep -q "^$key=" "$entry" || fail "the desktop entry has no $key"
done
languages="de es fr it nl pt_BR"
for lang in $languages; do
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=." "$entry" || fail "the desktop entry has no $key[$lang]"
    done
done

metainfo=$(ls "$destdir$datadir"/metainfo/*.metainfo.xml 2>/dev/null)
if [ -z "$metainfo" ]; then
    fail "no metainfo"
else
    # Valid, and not even a pedantic note.
    out=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1)
    status=$?
    if [ "$status" != 0 ] || printf '%s\n' "$out" | grep -q '^[EWIP]: '; then
        fail "appstreamcli validate --pedantic"
        printf '%s\n' "$out"
    fi
    grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $(basename "$entry")"
    for lang in $languages; do
        grep -q "<summary xml:lang=\"$lang\">.*</summary>" "$metainfo" || fail "the metainfo has no summary in $lang"
    done
    ! grep -q '\.example\b' "$metainfo" || fail "the metainfo names a placeholder host"
fi

page=$destdir$mandir/man6/vanishio.6.gz
if [ -f "$page" ]; then
    check "the manual page formats without warnings" sh -c "gzip -dc '$page' | groff -ww -man -Tutf8 -z"
else
    fail "no manual page vanishio.6.gz"
fi

icons=$destdir$datadir/icons/hicolor
for size in 16 24 32 48 64 128 256; do
    png=$icons/${size}x$size/apps/vanishio.png
    case $(file -b "$png" 2>&1) in
    "PNG image data, $size x $size, 8-bit/color RGBA"*) ;;
    *) fail "$png: $(file -b "$png" 2>&1), not a $size x $size PNG with alpha" ;;
    esac
done
for svg in scalable/apps/vanishio.svg symbolic/apps/vanishio-symbolic.svg; do
    case $(file -b "$icons/$svg" 2>&1) in
    SVG*) ;;
    *) fail "no $svg icon" ;;
    esac
done

[ "$failures" = 0 ] && echo "installed tree: every check passed"
[ "$failures" = 0 ]
