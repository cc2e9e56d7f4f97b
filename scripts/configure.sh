#!/usr/bin/env bash
# Configures build/, the one build folder of scripts/run.sh and
# scripts/test.sh, in the one configuration both use, so that neither
# rebuilds what the other built.
#
#   scripts/configure.sh run    keeps the tests as the folder has them (off in
#                               a new folder: GoogleTest may be missing)
#   scripts/configure.sh test   with the tests
#
# FERROLIST_WERROR  ON: every warning is an error (CI); unset: as the folder has it
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

tests=()
case "${1:-}" in
    run) [ -f "$build/CMakeCache.txt" ] || tests=(-DFERROLIST_TESTS=OFF) ;;
    test) tests=(-DFERROLIST_TESTS=ON) ;;
    *)
        echo "usage: $0 run|test" >&2
        exit 2
        ;;
esac
# CI sets FERROLIST_WERROR=ON: there a warning fails the build.
werror=()
[ -z "${FERROLIST_WERROR:-}" ] || werror=(-DFERROLIST_WERROR="$FERROLIST_WERROR")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" "${werror[@]}" >/dev/null
