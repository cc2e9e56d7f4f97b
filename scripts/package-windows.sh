#!/usr/bin/env bash
# Makes out/ferrolist-cli-<version>-windows-x86_64.zip: ferrolist-cli.exe,
# cross-built for 64-bit Windows in Release (build-windows-release/),
# statically linked so that it needs no DLL, with the README and the
# licence. Installs the cross compiler first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps-windows.sh

build=$root/build-windows-release
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DFERROLIST_APP=OFF -DFERROLIST_TESTS=OFF >/dev/null
cmake --build "$build" --target ferrolist-cli

version=$(sed -n 's/^project(Ferrolist VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=ferrolist-cli-$version-windows-x86_64
stage=$build/package/$name
rm -rf "$build/package"
mkdir -p "$stage" "$root/out"
x86_64-w64-mingw32-strip -o "$stage/ferrolist-cli.exe" "$build/cli/ferrolist-cli.exe"
cp README.md "$stage/README.md"
cp LICENSE "$stage/LICENSE"

archive=$root/out/$name.zip
rm -f "$archive"
(cd "$build/package" && cmake -E tar cf "$archive" --format=zip "$name")
echo "$archive"
