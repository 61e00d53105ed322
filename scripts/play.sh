#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the folder where
# the tank bitmaps lie (the game opens them from its working directory).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target zhuklony
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "play: built build/bin/zhuklony, but there is no display to show it on (DISPLAY is not set)" >&2
  exit 1
fi
cd build/bin
exec ./zhuklony
