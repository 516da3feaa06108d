#!/usr/bin/env bash
# Installs what building and checking the Debian package needs, when missing:
# the packaging tools (through the common set-up), then debian/control's
# Build-Depends.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/setup.sh dpkg-dev debhelper lintian
if ! dpkg-checkbuilddeps 2>/dev/null; then
  echo "Installing the package's build dependencies"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 build-dep -y -qq ./
fi
