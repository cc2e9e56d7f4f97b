#!/usr/bin/env bash
# Makes out/ferrolist-<version>-windows-x86_64.zip, one folder that runs on
# 64-bit Windows as it is: the window (ferrolist.exe) and the command line
# (ferrolist-cli.exe, linked statically), cross-built in Release
# (build-windows-release/) against the Qt for Windows of scripts/qt-windows.sh,
# with
#   - the DLLs the programs and Qt's plugins import, found in their import
#     tables (objdump -p), and theirs in turn: Qt's and MinGW's runtime; the
#     system's own are left to Windows;
#   - the plugins Qt loads by name: the windows platform and the Windows style;
#   - Qt's German translation, for the German window's dialogs and key names;
#   - the README, the licence, and in licences/ the licence texts of Qt and of
#     MinGW's runtime with a note on the source Qt was built from.
# Installs what it needs first when it is missing (scripts/deps-windows.sh).
#
#   bash scripts/package-windows.sh [QT-ARCHIVE]   (see scripts/qt-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps-windows.sh
qt=$(bash scripts/qt-windows.sh "$@")

build=$root/build-windows-release
# CI sets FERROLIST_WERROR=ON: there a warning fails the build.
werror=()
[ -z "${FERROLIST_WERROR:-}" ] || werror=(-DFERROLIST_WERROR="$FERROLIST_WERROR")
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DFERROLIST_QT_WINDOWS="$qt" -DFERROLIST_APP=ON \
    -DFERROLIST_TESTS=OFF "${werror[@]}" >/dev/null
cmake --build "$build" --target ferrolist ferrolist-cli

version=$(sed -n 's/^project(Ferrolist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=ferrolist-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage" "$root/out"
strip=x86_64-w64-mingw32-strip
$strip -o "$stage/ferrolist.exe" "$build/app/ferrolist.exe"
$strip -o "$stage/ferrolist-cli.exe" "$build/cli/ferrolist-cli.exe"
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/$plugin"
done

# Where a DLL a program imports may come from: Qt, MinGW's runtime, or
# Windows itself (whose DLLs Wine has by the same names; api-ms-win-* and
# ext-ms-win-* are names of the system's API sets, which are no files).
runtime=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    runtime+=("$(dirname "$(readlink -f "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
shipped_from=("$qt/bin" "${runtime[@]}")
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

imports() {
    x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'
}
# The file of that name (case does not matter on Windows) in a folder.
find_in() {
    find "$1" -maxdepth 1 -iname "$2" -print -quit
}

pending=("$stage/ferrolist.exe" "$stage/ferrolist-cli.exe" "$stage/platforms/qwindows.dll"
    "$stage/styles/qwindowsvistastyle.dll")
declare -A seen=()
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        found=""
        for folder in "${shipped_from[@]}"; do
            found=$(find_in "$folder" "$dll")
            [ -n "$found" ] && break
        done
        if [ -n "$found" ]; then
            # MinGW's DLLs carry their debugging symbols.
            $strip --strip-unneeded -o "$stage/$(basename "$found")" "$found"
            pending+=("$stage/$(basename "$found")")
        elif [[ $key != api-ms-win-* && $key != ext-ms-win-* ]] &&
            [ -z "$(find_in "$system_dlls" "$dll")" ]; then
            echo "package-windows.sh: $(basename "$binary") needs $dll, which is neither" \
                "Qt's, MinGW's nor Windows' own" >&2
            exit 1
        fi
    done < <(imports "$binary")
done

mkdir -p "$stage/translations"
cp "$qt/translations/qtbase_de.qm" "$stage/translations/"
cp README.md "$stage/README.md"
cp LICENSE "$stage/LICENSE"

licences=$stage/licences
mkdir -p "$licences"
cp /usr/share/common-licenses/LGPL-3 "$licences/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$licences/GPL-3.txt"
cp /usr/share/common-licenses/LGPL-2.1 "$licences/LGPL-2.1.txt"
cp /usr/share/doc/libqt6core6/copyright "$licences/qt6-base-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$licences/gcc-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$licences/mingw-w64-copyright.txt"
gcc_version=$(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-posix-runtime)
mingw_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
cat >"$licences/README.txt" <<EOF
Libraries shipped with Ferrolist $version for Windows
=====================================================

Ferrolist itself is under the MIT License (../LICENSE).

Qt 6.4.2
--------
Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms/qwindows.dll,
styles/qwindowsvistastyle.dll and translations/qtbase_de.qm are Qt 6.4.2
(qtbase), used under the GNU Lesser General Public License version 3
(LGPL-3.txt, which adds to GPL-3.txt). The copyright notices and licences of
Qt and of the code it bundles (FreeType, HarfBuzz, libpng, libjpeg, zlib,
PCRE2, double-conversion and others) are in qt6-base-copyright.txt.

Source: Debian 12's source package qt6-base, version 6.4.2+dfsg-10, unchanged
but for one addition. On Debian 12: apt-get source qt6-base=6.4.2+dfsg-10;
it is also kept at https://snapshot.debian.org/package/qt6-base/6.4.2%2Bdfsg-10/.
It was cross-built for x86_64-w64-mingw32 with Debian's MinGW-w64 (GCC 12,
posix threads) by scripts/build-qt-win64.sh of Ferrolist's source, which says
every option. The addition: Debian's repack leaves out the Wacom tablet
headers that the windows platform plugin includes; the script puts Wine's
wintab.h and pktdef.h (LGPL 2.1 or later, LGPL-2.1.txt; from Debian's
libwine-dev) behind a small header in their place.

You may replace these files with a Qt of your own build: Qt 6.4 built with
MinGW-w64 (posix threads) takes their place beside ferrolist.exe.

MinGW-w64's runtime
-------------------
libstdc++-6.dll and libgcc_s_seh-1.dll come from GCC (Debian's
gcc-mingw-w64-x86-64-posix-runtime $gcc_version): GPL 3 with the GCC
Runtime Library Exception, gcc-runtime-copyright.txt. libwinpthread-1.dll
comes from MinGW-w64's winpthreads (Debian's mingw-w64-x86-64-dev
$mingw_version): an MIT-style licence, mingw-w64-copyright.txt.
ferrolist-cli.exe holds the same runtime, linked in.
EOF

archive=$root/out/$name.zip
rm -f "$archive"
(cd "$build/package" && cmake -E tar cf "$archive" --format=zip "$name")
echo "$archive"
