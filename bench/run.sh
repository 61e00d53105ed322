#!/usr/bin/env bash
# The microbenchmarks in a release build, five repetitions each, compared by bench_compare with
# the goals in bench/baseline.json: each a ratio to a floor measured in the same run (medians).
# Exit status 1 when a goal is missed, 2 when a result is missing or broken.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target game_bench window_bench bench_compare
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
reps=(--benchmark_repetitions=5 --benchmark_out_format=json)
build-release/bin/game_bench "${reps[@]}" --benchmark_out="$out/game.json" >/dev/null
QT_QPA_PLATFORM=offscreen build-release/bin/window_bench "${reps[@]}" \
  --benchmark_out="$out/window.json" >/dev/null
echo "$(date -u '+%F %H:%M UTC'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
build-release/bin/bench_compare bench/baseline.json "$out/game.json" "$out/window.json"
