#!/usr/bin/env bash
# Makes docs/screenshot.png, the README's picture of the window, again: builds
# the sample-list maker and the program that draws the picture in build/,
# writes the sample lists into a temporary folder, and runs the real window
# over them on a virtual display (Xvfb, Qt's xcb platform), in English unless
# a locale is given (de_DE.UTF-8 gives the German window).
#
#   bash scripts/screenshot.sh [OUT.png [LOCALE]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/docs/screenshot.png}"
locale="${2:-C.UTF-8}"

bash "$root/scripts/deps.sh" screenshot
bash "$root/scripts/configure.sh" test
cmake --build "$root/build" --target make-sample-lists ferrolist_make_screenshot

lists="$(mktemp -d)"
trap 'rm -rf "$lists"' EXIT
"$root/build/tests/make-sample-lists" "$lists"
mkdir -p "$(dirname "$out")"
# The locale given, whatever the machine's; the window's font is the
# system's (Tahoma falls back to what fontconfig offers).
LANG="$locale" LC_ALL="$locale" LANGUAGE='' QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/build/app/ferrolist_make_screenshot" "$lists/Grüße.dat" "$lists/Первый.tree" "$out"
echo "Wrote $out"
