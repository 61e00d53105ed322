#!/usr/bin/env bash
# The whole program beside the floor window under one private Xvfb, alternately, five runs
# each with ten seconds of idling after a deal; prints the table of medians and ratios and
# fails when a ratio is over its goal in bench/baseline.json. Screenshots of the first deal
# land in build-release/bench/shots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target zhuklony floor_window whole_program
echo "$(date -u '+%F %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
bin=build-release/bin
"$bin/whole_program" --game "$root/$bin/zhuklony" --floor "$root/$bin/floor_window" \
  --assets "$root/$bin" --baseline bench/baseline.json --shots build-release/bench/shots "$@"
