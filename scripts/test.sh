#!/usr/bin/env bash
# Sets up what testing needs, builds Ferrolist and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" test
bash "$root/scripts/configure.sh" test
cmake --build "$root/build" -j"$(nproc)"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
