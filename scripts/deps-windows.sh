#!/usr/bin/env bash
# Installs what the Windows build of the command line needs, when any of it
# is missing: the MinGW-w64 cross compiler (posix threads), Wine to run its
# tests, and GoogleTest's sources. Run as root (or with sudo available).
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine64 googletest cmake ninja-build)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
