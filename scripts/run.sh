#!/usr/bin/env bash
# Sets up what is missing, builds Ferrolist and starts its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target ferrolist ferrolist-cli
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: start the window under a virtual display with: xvfb-run -a ./build/app/ferrolist"
    exit 0
fi
exec ./build/app/ferrolist "$@"
