#!/usr/bin/env bash
# Sets up what running needs, builds Ferrolist and starts its window with the
# given files, whose names are taken as given, from the caller's folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" run
bash "$root/scripts/configure.sh" run
cmake --build "$root/build" -j"$(nproc)" --target ferrolist ferrolist-cli
# A word as a shell reads it back: as it is when no shell takes any of its
# characters for syntax, in single quotes otherwise, whatever the locale.
quote() {
    case $1 in
        "" | *[!A-Za-z0-9_./:=+,@%-]*) printf "'%s'" "${1//"'"/"'\\''"}" ;;
        *) printf '%s' "$1" ;;
    esac
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    hint="xvfb-run -a $(quote "$root/build/app/ferrolist")"
    for file in "$@"; do hint+=" $(quote "$file")"; done
    command -v xvfb-run >/dev/null || hint="apt-get install xvfb xauth, then $hint"
    echo "No display here: start the window under a virtual display with: $hint"
    exit 0
fi
exec "$root/build/app/ferrolist" "$@"
