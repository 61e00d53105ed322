#!/usr/bin/env bash
# Prints the platforms besides this machine's own that the game is built and tested for here:
# PLATFORMS when it is set (windows, web; empty for none), else both on Debian 13, whose
# MinGW-w64, Emscripten, Wine and Chromium the cross-builds and their tests are made with.
set -euo pipefail
if [ -n "${PLATFORMS+set}" ]; then
  echo "$PLATFORMS"
  exit 0
fi
. /etc/os-release
[ "${VERSION_CODENAME:-}" != trixie ] || echo "windows web"
