#!/usr/bin/env bash
# Installs the Debian packages that Ferrolist needs for one purpose, when any
# of them is missing. Run as root (or with sudo available).
#
#   scripts/deps.sh quick  what CI's first phase needs: the compiler, CMake,
#                          Ninja, GoogleTest and clang-format, to check the
#                          format and build and test the format core
#   scripts/deps.sh run    build the window and the command line and run them;
#                          Qt's translation tools build the window's German
#                          translation, and Qt's own translations make its
#                          dialogs German too
#   scripts/deps.sh test   the above, and build and run the tests
#   scripts/deps.sh screenshot
#                          the above, and Xvfb for scripts/screenshot.sh
#   scripts/deps.sh deb    the run packages, and what scripts/package-deb.sh
#                          needs to make the .deb: dpkg-shlibdeps (dpkg-dev)
#                          and file, which CPack uses
#   scripts/deps.sh ci     the quick, test and deb packages, and what only .ci/run and
#                          bench/run use: clang with the sanitizer and fuzzer
#                          runtimes and the symbolizer, Xvfb for the window
#                          pass, Google Benchmark, GNU time, and the checks of
#                          the .deb (lintian, the desktop entry, AppStream and
#                          XML validators, debootstrap for a fresh root)
set -euo pipefail

quick=(build-essential cmake ninja-build libgtest-dev clang-format)
run=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
test=(libgtest-dev libgmock-dev jq util-linux)
display=(xvfb xauth)
deb=(dpkg-dev file)
ci=(clang libclang-rt-14-dev llvm "${display[@]}" libbenchmark-dev time
    lintian desktop-file-utils appstream libxml2-utils debootstrap)

case "${1:-}" in
    quick) packages=("${quick[@]}") ;;
    run) packages=("${run[@]}") ;;
    test) packages=("${run[@]}" "${test[@]}") ;;
    screenshot) packages=("${run[@]}" "${test[@]}" "${display[@]}") ;;
    deb) packages=("${run[@]}" "${deb[@]}") ;;
    ci) packages=("${quick[@]}" "${run[@]}" "${test[@]}" "${deb[@]}" "${ci[@]}") ;;
    *)
        echo "usage: $0 quick|run|test|screenshot|deb|ci" >&2
        exit 2
        ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Updating apt's package lists"
$sudo apt-get update -qq
# What apt will install: the missing packages and what they depend on.
count=$(apt-get install -s --no-install-recommends "${missing[@]}" | grep -c '^Inst ' || true)
echo "Installing ${count} packages with apt (${missing[*]} and what they need); this takes a minute or two"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
