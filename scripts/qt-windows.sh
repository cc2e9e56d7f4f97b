#!/usr/bin/env bash
# Makes the Qt for Windows that the window's Windows build links against
# ready in build-qt-windows/ and prints that folder: Qt 6.4.2 (qtbase),
# cross-built with Debian's MinGW-w64 from Debian 12's qt6-base source, as
# scripts/build-qt-win64.sh makes it. Unpacks the archive once (again when it
# is newer than the folder) and adds Qt's German translation from Debian's
# qt6-translations-l10n, which the German window's dialogs and key names use.
#
#   bash scripts/qt-windows.sh [ARCHIVE]
#
# ARCHIVE: qt6.4.2-mingw64-posix.tar.xz; by default the one in
# ../shared/qt-windows/ beside the repository, else the one
# scripts/build-qt-win64.sh left in qt-windows-build/. Exits with status 3 when
# there is none.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
name=qt6.4.2-mingw64-posix.tar.xz
archive="${1:-}"
if [ -z "$archive" ]; then
    for candidate in "$root/../shared/qt-windows/$name" "$root/qt-windows-build/$name"; do
        if [ -f "$candidate" ]; then
            archive=$candidate
            break
        fi
    done
fi
if [ -z "$archive" ] || [ ! -f "$archive" ]; then
    echo "qt-windows.sh: no Qt for Windows ($name) in ../shared/qt-windows/ or qt-windows-build/;" \
        "make it with: bash scripts/build-qt-win64.sh" >&2
    exit 3
fi

qt="$root/build-qt-windows"
stamp="$qt/.unpacked"
if [ ! -f "$stamp" ] || [ "$archive" -nt "$stamp" ]; then
    rm -rf "$qt"
    mkdir -p "$qt"
    # The archive holds one folder, install/.
    tar -xJf "$archive" -C "$qt" --strip-components=1
    touch "$stamp"
fi
if [ ! -f "$qt/bin/Qt6Core.dll" ]; then
    echo "qt-windows.sh: $archive holds no bin/Qt6Core.dll" >&2
    exit 1
fi

german=/usr/share/qt6/translations/qtbase_de.qm
if [ ! -f "$german" ]; then
    bash "$root/scripts/deps.sh" run >&2
fi
mkdir -p "$qt/translations"
cp "$german" "$qt/translations/"
echo "$qt"
