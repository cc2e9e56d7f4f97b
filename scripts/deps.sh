#!/usr/bin/env bash
# Installs the Debian packages that Ferrolist needs for one purpose, when any
# of them is missing. Run as root (or with sudo available).
#
#   scripts/deps.sh run    build the window and the command line and run them;
#                          Qt's translation tools build the window's German
#                          translation, and Qt's own translations make its
#                          dialogs German too
#   scripts/deps.sh test   the above, and build and run the tests
#   scripts/deps.sh screenshot
#                          the above, and Xvfb for scripts/screenshot.sh
#   scripts/deps.sh ci     the test packages, and what only .ci/run and bench/run use:
#                          clang with the sanitizer and fuzzer runtimes and
#                          the symbolizer, Xvfb for the window pass, Google
#                          Benchmark and GNU time
set -euo pipefail

run=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev
    qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)
test=(libgtest-dev libgmock-dev jq util-linux)
display=(xvfb xauth)
ci=(clang libclang-rt-14-dev llvm "${display[@]}" libbenchmark-dev time)

case "${1:-}" in
    run) packages=("${run[@]}") ;;
    test) packages=("${run[@]}" "${test[@]}") ;;
    screenshot) packages=("${run[@]}" "${test[@]}" "${display[@]}") ;;
    ci) packages=("${run[@]}" "${test[@]}" "${ci[@]}") ;;
    *)
        echo "usage: $0 run|test|screenshot|ci" >&2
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
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
