#!/usr/bin/env bash
# Installs what the Windows build and its wine tests need, when missing: the
# native build's packages (scripts/setup.sh), Debian's mingw-w64, the tools
# that fetch and unpack Debian source packages, zip, and wine.
set -euo pipefail
"$(dirname "$0")/../setup.sh" mingw-w64 dpkg-dev zip unzip python3 wine wine64 xvfb xdotool imagemagick ninja-build
