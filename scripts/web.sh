#!/usr/bin/env bash
# The game in the browser: builds Qt for WebAssembly (scripts/qt.sh, cached), the game
# against it and the page's folder, build-web/page (and build-web/zhuklony-web.tar.gz), then
# serves that folder on 127.0.0.1 and prints its address.
#
#   bash scripts/web.sh          build, then serve (PORT=8080 by default)
#   bash scripts/web.sh build    build only
#   bash scripts/web.sh test     build, then the page's end-to-end tests in Chromium (ctest -L
#                                web, in build-web-tests/ or the tree WEB_TESTS_BUILD names)
#
# Debian 13 builds it (its Emscripten fits its Qt). On another release the build runs in a
# fresh Debian 13 container (scripts/container.sh trixie) and the built folder comes back
# into this checkout.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-serve}
build=${WEB_BUILD:-build-web}
jobs=${JOBS:-$(nproc)}
. /etc/os-release
case $what in serve | build | test) ;; *) echo "usage: $0 [build|serve|test]" >&2; exit 2 ;; esac

cache=${ZHUKLONY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuklony}
# The tests' driver, pinned by the lock file; never a browser of its own (Debian's Chromium).
# npm's cache is kept beside the Qt build's, which a container shares: where this machine's
# npm reaches the registry, a fresh container installs from that cache.
driver() {
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefer-offline --no-audit --no-fund \
    --cache "$cache/npm" --loglevel=error >/dev/null)
}

if [ "${VERSION_CODENAME:-}" != trixie ]; then
  if [ "$what" = test ]; then
    ! command -v npm >/dev/null || driver
    exec bash scripts/container.sh trixie env WEB_BUILD="$build" JOBS="$jobs" bash scripts/web.sh test
  fi
  # The container keeps its copy of the checkout until the next one is made.
  bash scripts/container.sh trixie env WEB_BUILD="$build" JOBS="$jobs" bash scripts/web.sh build
  made=build/containers/trixie/root/src/$build
  rm -rf "$build/page"
  mkdir -p "$build"
  cp -a "$made/page" "$made/zhuklony-web.tar.gz" "$build/"
else
  PLATFORMS=web TREE_CHECKS=no bash scripts/setup.sh
  start=$SECONDS
  qt=$(bash scripts/qt.sh wasm)
  # A tree configured against another Qt build (whose key has changed since) is made anew.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/" "$build/CMakeCache.txt"; then
    rm -rf "$build"
  fi
  mkdir -p "$build"
  export EMSDK=/usr/share/emscripten
  # Debian's Qt leaves out platform plugins unless asked: the page needs the wasm one.
  "$qt/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log" >&2; exit 1; }
  cmake --build "$build" -j "$jobs"
  echo "web.sh: the page built in $((SECONDS - start)) s: $build/page, $build/zhuklony-web.tar.gz" >&2
fi

case $what in
  build) ;;
  serve)
    port=${PORT:-8080}
    echo "web.sh: serving $build/page at http://127.0.0.1:$port/ (ctrl+c ends)"
    # Python's web server, which knows application/wasm, sending the compressed copies.
    exec python3 packaging/web/serve.py --directory "$build/page" "$port"
    ;;
  test)
    driver
    # The tests run on this machine, built by its own compiler, in a tree of their own, or in
    # the one WEB_TESTS_BUILD names (build/, where scripts/test.sh has built the rest).
    tests=${WEB_TESTS_BUILD:-$build-tests}
    # A tree made already keeps its settings; it only learns where the page is.
    settings=(-DZHUKLONY_WEB_PAGE="$root/$build/page")
    [ -f "$tests/CMakeCache.txt" ] ||
      settings+=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DZHUKLONY_BENCH=OFF)
    cmake -S . -B "$tests" "${settings[@]}" >"$build/tests-configure.log" 2>&1 ||
      { cat "$build/tests-configure.log" >&2; exit 1; }
    cmake --build "$tests" -j "$jobs" --target web_tests
    exec ctest --test-dir "$tests" -L web -j "${WEB_JOBS:-4}" --output-on-failure
    ;;
esac
