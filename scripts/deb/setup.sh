#!/usr/bin/env bash
# Installs what building and checking the Debian package needs, when missing:
# the packaging tools, then debian/control's Build-Depends.
set -euo pipefail
cd "$(dirname "$0")/../.."
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@"
}
updated=0
update_once() {
  [ $updated = 1 ] || apt_install update -qq
  updated=1
}

tools=(dpkg-dev debhelper lintian)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  update_once
  apt_install install -y -qq "${missing[@]}"
fi
if ! dpkg-checkbuilddeps 2>/dev/null; then
  echo "Installing the package's build dependencies"
  update_once
  apt_install build-dep -y -qq ./
fi
