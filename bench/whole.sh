#!/usr/bin/env bash
# The whole program beside its two floors (an empty window, and the same with one line of
# text) under one private Xvfb: 25 rounds, each starting the three in a shuffled order, the
# first five with ten seconds of idling side by side after a deal. whole_program writes the
# samples as Google Benchmark JSON and prints the load average before and after (over half
# the cores, the timings are no results); bench_compare prints the medians with their range
# and the ratios, and fails when a ratio is over its goal in bench/baseline.json.
# Screenshots of the first deal land in build-release/bench/shots; the samples in
# build-release/bench/whole.json. Extra arguments go to whole_program (--runs N, --idle S ...).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" \
  --target zhuklony floor_window text_window still_window whole_program bench_compare
echo "$(date -u '+%F %H:%M UTC'), $(nproc) cores"
bin=build-release/bin
mkdir -p build-release/bench
"$bin/whole_program" --game "$root/$bin/zhuklony" --floor "$root/$bin/floor_window" \
  --text-floor "$root/$bin/text_window" --still-floor "$root/$bin/still_window" --assets "$root/$bin" \
  --out build-release/bench/whole.json --shots build-release/bench/shots "$@"
"$bin/bench_compare" --goals whole_program bench/baseline.json build-release/bench/whole.json
