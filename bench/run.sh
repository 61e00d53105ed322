#!/usr/bin/env bash
# Runs the benchmarks in a release build and compares them with bench/baseline.json.
# Exit status 1 when a benchmark is over its goal.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target game_bench window_bench bench_compare
out=$(mktemp -d)
build-release/bin/game_bench --benchmark_out="$out/game.json" --benchmark_out_format=json
QT_QPA_PLATFORM=offscreen build-release/bin/window_bench --benchmark_out="$out/window.json" \
  --benchmark_out_format=json
build-release/bin/bench_compare bench/baseline.json "$out/game.json" "$out/window.json"
