#!/bin/sh
# Draws every picture again: builds the artwork program in its own build
# folder and writes the nineteen files of assets/, the desktop icons of packaging/icons and the
# contact sheet. Needs cairo and the Liberation fonts (fonts-liberation2).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-artwork}
cmake -S "$root" --preset artwork -B "$build" >/dev/null
cmake --build "$build" --target vanishio-artwork
"$build/assets/src/vanishio-artwork" "$root/assets" "$root/packaging" "$root/docs/assets-contact-sheet.png"
echo "regenerated the pictures in $root/assets"
