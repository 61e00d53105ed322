#!/usr/bin/env bash
# The page's benchmark: the game's page (scripts/web.sh build, or the folder ZHUKLONY_WEB_PAGE
# names) beside the two floor pages of bench/web/floor, built here with the same Qt for
# WebAssembly and the same options, all three loaded in Debian's Chromium by page_bench.mjs
# through the web tests' pinned puppeteer-core. Prints the sizes, the medians and ratios with
# the load average, and judges them by bench/baseline.json's list web_page.
#
#   bash bench/web/run.sh              15 loads of each, idle 10 s in the first five
#   bash bench/web/run.sh --smoke      every measure once (idle 1 s), no goal judged
#   bash bench/web/run.sh --runs 31    more loads (page_bench.mjs's options pass through)
#
# Debian 13 builds and runs it (its Emscripten fits its Qt, its Chromium runs the page); on
# another release it runs in a fresh Debian 13 container.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
. /etc/os-release
cache=${ZHUKLONY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuklony}
# The web tests' driver, pinned by their lock file; never a browser of its own. npm's cache
# lies beside Qt's, which a container shares.
driver() {
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund \
    --cache "$cache/npm" --loglevel=error >/dev/null)
}
if [ "${VERSION_CODENAME:-}" != trixie ]; then
  ! command -v npm >/dev/null || driver
  exec bash scripts/container.sh trixie bash bench/web/run.sh "$@"
fi
out=${WEB_BENCH_BUILD:-build-web/bench}
mkdir -p "$out"
jobs=${JOBS:-$(nproc)}
page=${ZHUKLONY_WEB_PAGE:-}
if [ -z "$page" ]; then
  bash scripts/web.sh build >/dev/null
  page=$root/build-web/page
fi
qt=$(bash scripts/qt.sh wasm)
export EMSDK=/usr/share/emscripten
"$qt/bin/qt-cmake" -S bench/web/floor -B "$out/floors" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  >"$out.configure.log" 2>&1 || { cat "$out.configure.log" >&2; exit 1; }
cmake --build "$out/floors" -j "$jobs" >"$out.build.log" 2>&1 ||
  { tail -40 "$out.build.log" >&2; exit 1; }
# Each floor page in a folder of its own, as the game's page is: its page, script, program
# and Qt's loader.
for floor in text still; do
  rm -rf "$out/$floor"
  mkdir -p "$out/$floor"
  cp "$out/floors/${floor}_page".{html,js,wasm} "$out/floors/"{qtloader.js,qtlogo.svg} "$out/$floor/"
done
driver
exec node bench/web/page_bench.mjs --modules tests/web --game "$page" \
  --floor "$out/text" --still "$out/still" --out "$out/web.json" "$@"
