#!/usr/bin/env bash
# Makes docs/screenshot-windows.png, the README's picture of the window on
# Windows, again: the program that draws docs/screenshot.png
# (scripts/screenshot.sh), cross-built for Windows against Qt for Windows
# (build-windows-app/, see scripts/qt-windows.sh), runs under Wine on a
# virtual display, on Qt's windows platform with Wine's own fonts, over the
# sample lists, in English unless a locale is given (de_DE.UTF-8 gives the
# German window).
#
#   bash scripts/screenshot-windows.sh [OUT.png [LOCALE]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(readlink -f "${1:-$root/docs/screenshot-windows.png}")"
locale="${2:-C.UTF-8}"
if [ -z "${FERROLIST_SCREENSHOT_DISPLAY:-}" ]; then
    bash "$root/scripts/deps.sh" screenshot
    bash "$root/scripts/deps-windows.sh"
    qt=$(bash "$root/scripts/qt-windows.sh")
    bash "$root/scripts/configure.sh" test
    cmake --build "$root/build" --target make-sample-lists
    windows="$root/build-windows-app"
    cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows-x86_64.cmake" -DFERROLIST_QT_WINDOWS="$qt" \
        -DFERROLIST_APP=ON >/dev/null
    cmake --build "$windows" --target ferrolist_make_screenshot
    # The rest on one virtual display, which Wine's desktop takes.
    exec xvfb-run -a -s "-screen 0 1024x768x24" env FERROLIST_SCREENSHOT_DISPLAY=1 \
        bash "$0" "$out" "$locale"
fi
source "$root/scripts/wine-session.sh"
windows="$root/build-windows-app"
qt="$root/build-qt-windows"

work="$(mktemp -d)"
trap 'wine_session_end; rm -rf "$work"' EXIT
wine_session "$work/wine-prefix"
"$root/build/tests/make-sample-lists" "$work"
mkdir -p "$(dirname "$out")"
# Qt's DLLs and MinGW's runtime through WINEPATH; the language from LANG.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
WINEPATH="$(windows_path "$qt/bin");$(windows_path "$runtime");$(windows_path "$pthread")" \
    LANG="$locale" LC_CTYPE=C.UTF-8 env -u LC_ALL \
    "$wine" "$windows/app/ferrolist_make_screenshot.exe" "$(windows_path "$work/Grüße.dat")" \
    "$(windows_path "$work/Первый.tree")" "$(windows_path "$out")" </dev/null
echo "Wrote $out"
