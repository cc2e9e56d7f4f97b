#!/usr/bin/env bash
# Installs what the Windows build needs, when any of it is missing: the
# MinGW-w64 cross compiler (posix threads), Wine with its fonts to run the
# tests and Xvfb to show the window, GoogleTest's sources, and Debian's Qt
# tools (moc, rcc, lrelease) and Qt's German translation, the host side of the
# window's build against Qt for Windows (scripts/qt-windows.sh). Run as root
# (or with sudo available).
set -euo pipefail

packages=(g++-mingw-w64-x86-64-posix wine64 fonts-wine xvfb xauth googletest cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-tools-dev qt6-translations-l10n)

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
