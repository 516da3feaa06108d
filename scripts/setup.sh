#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
#   scripts/setup.sh [PACKAGE...]   also those (a stage's own set-up)
set -euo pipefail
packages=(cmake make g++ pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
  fonts-liberation2 libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  xvfb xdotool imagemagick x11-utils clang-format desktop-file-utils appstream groff-base)
packages+=(espeak-ng)  # the asset generator speaks the radio calls with it
# The window tests' window manager and pointer query.
packages+=(openbox libxfixes-dev python3)
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_get() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"; }
apt_get update -qq
apt_get install -y -qq "${missing[@]}"
