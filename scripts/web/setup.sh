#!/usr/bin/env bash
# Installs what the web build and its browser tests need, when missing:
# Debian's emscripten (and node-acorn for its JavaScript optimizer), Debian's
# chromium, Node.js with npm, ImageMagick (the tests read the native PNGs; the
# build draws the page's icons), zip (the release) and dpkg-dev (unpacking
# Debian's source packages). With --tests, also Debian's firefox-esr (the
# second browser the tests drive) and the tests' npm packages
# (web/tests/package-lock.json; no browser is downloaded: the tests drive the
# system's chromium and firefox-esr).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
packages=(emscripten node-acorn chromium imagemagick zip dpkg-dev python3 cmake make)
[ "${1:-}" = --tests ] && packages+=(firefox-esr)
packages+=(ninja-build)  # the libraries build with Ninja
# A Node.js from elsewhere (with its own npm) is kept; Debian's otherwise.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = --tests ]; then
  tests="$root/web/tests"
  lock="$tests/package-lock.json"
  stamp="$tests/node_modules/.installed"
  if [ ! -f "$stamp" ] || [ "$lock" -nt "$stamp" ]; then
    (cd "$tests" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
    touch "$stamp"
  fi
fi
