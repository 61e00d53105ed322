#!/usr/bin/env bash
# The whole program beside its two floors (an empty window, and the same with one line of
# text) under one private Xvfb: 25 rounds, each starting the three in a shuffled order, the
# first five with ten seconds of idling side by side after a deal. Prints the medians with
# their spread, the ratios and the load average before and after (over half the cores, the
# timings are no results), and fails when a ratio is over its goal in bench/baseline.json.
# Screenshots of the first deal land in build-release/bench/shots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target zhuklony floor_window text_window whole_program
echo "$(date -u '+%F %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
bin=build-release/bin
"$bin/whole_program" --game "$root/$bin/zhuklony" --floor "$root/$bin/floor_window" \
  --text-floor "$root/$bin/text_window" \
  --assets "$root/$bin" --baseline bench/baseline.json --shots build-release/bench/shots "$@"
