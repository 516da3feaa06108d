#!/usr/bin/env bash
# Installs what the Windows build and its wine tests need, when missing: the
# native build's packages (scripts/setup.sh), Debian's mingw-w64, the tools
# that fetch and unpack Debian source packages, zip, and wine.
set -euo pipefail
"$(dirname "$0")/../setup.sh"
packages=(mingw-w64 dpkg-dev zip unzip python3 wine wine64 xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
