#!/usr/bin/env bash
# Makes out/ferrolist_<version>_amd64.deb: both programs in Release, built
# with Debian's hardening flags in build-deb/ and stripped, with the icons,
# the desktop entry, the MIME types, the AppStream metainfo, the man pages
# and the copyright file; its dependencies come from the programs' libraries
# (dpkg-shlibdeps). Installs what it needs first when it is missing
# (scripts/deps.sh deb). Install the package with
#   apt install ./out/ferrolist_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/deps.sh deb
# Every hardening option, immediate binding too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all

build=$root/build-deb
# CI sets FERROLIST_WERROR=ON: there a warning fails the build.
werror=()
[ -z "${FERROLIST_WERROR:-}" ] || werror=(-DFERROLIST_WERROR="$FERROLIST_WERROR")
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFERROLIST_TESTS=OFF "${werror[@]}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)

mkdir -p "$root/out"
deb=$(cd "$build/package" && ls ferrolist_*.deb)
rm -f "$root"/out/ferrolist_*.deb
cp "$build/package/$deb" "$root/out/$deb"
echo "$root/out/$deb"
