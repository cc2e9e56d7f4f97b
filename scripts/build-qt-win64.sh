#!/bin/bash
# Cross-builds Qt 6.4.2 (qtbase: Core, Gui, Widgets, Test and the windows,
# offscreen and minimal platform plugins) for 64-bit Windows from Debian 12's
# own qt6-base source package (6.4.2+dfsg-10), with Debian's MinGW-w64 (posix
# threads), and packs it as qt6.4.2-mingw64-posix.tar.xz, the archive that
# scripts/qt-windows.sh unpacks for the window's Windows build. Everything
# comes from the Debian archive. Run as root on Debian 12 (bookworm), from the
# repository's root folder, where scripts/qt-windows.sh then finds it:
#   bash scripts/build-qt-win64.sh      (ROOT=qt-windows-build JOBS=$(nproc))
# It took 23 minutes of wall time on 8 cores (88 minutes of CPU); 2 cores
# need well over an hour.
set -euo pipefail
ROOT=${ROOT:-$PWD/qt-windows-build}
JOBS=${JOBS:-$(nproc)}
PREFIX=${PREFIX:-$ROOT/install}
SRC=$ROOT/src/qt6-base-6.4.2+dfsg
BUILD=$ROOT/build
TOOLCHAIN=$ROOT/mingw-w64-x86_64-posix.cmake
export DEBIAN_FRONTEND=noninteractive
mkdir -p "$ROOT/src" "$BUILD"
t0=$(date +%s)

# 1. Host side: Debian's Qt host tools (moc, rcc, uic, syncqt.pl ...) of the same version, cross compiler
apt-get update -q
apt-get install -y -q --no-install-recommends dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools \
    cmake ninja-build perl g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb imagemagick xz-utils

# 2. Source the Debian way: temporary deb-src entry mirroring this machine's apt sources
if [ ! -d "$SRC" ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        > /etc/apt/sources.list.d/qt-windows-debsrc.sources
    apt-get update -q
    (cd "$ROOT/src" && apt-get source -q qt6-base=6.4.2+dfsg-10)
    rm -f /etc/apt/sources.list.d/qt-windows-debsrc.sources
    apt-get update -q
fi

# 3. The dfsg repack removed src/3rdparty/wintab (Wacom headers), which the qwindows plugin's
#    tablet support includes. Use Wine's LGPL wintab.h/pktdef.h from Debian's libwine-dev
#    (downloaded and unpacked only, not installed) behind a small shim.
if [ ! -f "$SRC/src/3rdparty/wintab/wintab.h" ]; then
    tmp=$(mktemp -d)
    (cd "$tmp" && apt-get download -q libwine-dev && dpkg-deb -x libwine-dev_*.deb x)
    mkdir -p "$SRC/src/3rdparty/wintab"
    cp "$tmp/x/usr/include/wine/wine/windows/wintab.h" "$SRC/src/3rdparty/wintab/wine-wintab.h"
    cp "$tmp/x/usr/include/wine/wine/windows/pktdef.h" "$SRC/src/3rdparty/wintab/pktdef.h"
    rm -rf "$tmp"
    cat > "$SRC/src/3rdparty/wintab/wintab.h" <<'EOF'
/* Shim: Wine's LGPL wintab.h/pktdef.h (Debian libwine-dev) in place of the Wacom headers
 * removed by the Debian dfsg repack. Wine's header uses two Winelib macros that mingw-w64
 * does not define, and Qt expects Wacom's API macro. */
#ifndef QT_WINTAB_WINE_SHIM_H
#define QT_WINTAB_WINE_SHIM_H
#include <windows.h>
#ifndef DECL_WINELIB_TYPE_AW
#  ifdef UNICODE
#    define DECL_WINELIB_TYPE_AW(type) typedef type##W type;
#  else
#    define DECL_WINELIB_TYPE_AW(type) typedef type##A type;
#  endif
#endif
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(func) func##W
#  else
#    define WINELIB_NAME_AW(func) func##A
#  endif
#endif
#include "wine-wintab.h"
#ifndef API
#  define API WINAPI
#endif
#endif
EOF
fi

# 4. CMake toolchain file for Debian's mingw-w64, posix thread model
cat > "$TOOLCHAIN" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER   x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  x86_64-w64-mingw32-windres)
set(CMAKE_AR     /usr/bin/x86_64-w64-mingw32-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/x86_64-w64-mingw32-ranlib CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

# 5. Configure (host Qt = Debian's: prefix /usr, cmake dir /usr/lib/x86_64-linux-gnu/cmake)
t1=$(date +%s)
cd "$BUILD"
"$SRC/configure" \
  -prefix "$PREFIX" \
  -xplatform win32-g++ \
  -release -shared \
  -nomake tests -nomake examples \
  -no-opengl -no-dbus -no-icu -no-pkg-config -no-zstd \
  -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -qt-libjpeg -qt-doubleconversion \
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-printsupport \
  -no-feature-concurrent -no-feature-direct2d1_1 -no-feature-androiddeployqt \
  -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

# 6. Build and install (stripped)
t2=$(date +%s)
nice -n 15 cmake --build . --parallel "$JOBS"
t3=$(date +%s)
cmake --install . --strip
t4=$(date +%s)
tar -C "$(dirname "$PREFIX")" -cf - "$(basename "$PREFIX")" | xz -T"$JOBS" -6 > "$ROOT/qt6.4.2-mingw64-posix.tar.xz"
echo "setup+source: $((t1-t0))s configure: $((t2-t1))s build: $((t3-t2))s install: $((t4-t3))s"
du -sh "$PREFIX" "$BUILD" "$ROOT/qt6.4.2-mingw64-posix.tar.xz"
