#!/usr/bin/env bash
# The game for 64-bit Windows, cross-built from Debian 13's packages: MinGW-w64 (GCC 14,
# -posix) against Qt built from Debian 13's own qt6-base source (scripts/qt.sh, cached outside
# the checkout), in build-windows/; its deploy folder, which runs from anywhere, in
# build-windows/deploy/. Its tests run under Wine, in the build tree's own Wine prefix.
#
#   bash scripts/windows.sh         installs what is missing, builds Qt (once), the game, its
#                                   tests and the deploy folder
#   bash scripts/windows.sh test    the same, then the tests under Wine (ctest -L wine); exits
#                                   non-zero when one fails
#
# On another release than Debian 13 (Debian 12: its MinGW and Wine are too old for Qt 6.8)
# it runs itself in a fresh Debian 13 container (scripts/container.sh trixie), with the
# checkout's build-windows/ bound into it, so the result lands here all the same.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
what=${1:-build}
case $what in
  build | test) ;;
  *) echo "usage: $0 [test]" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
start=$SECONDS
times=$(mktemp)
trap 'rm -f "$times"' EXIT
# The processor seconds this script and all it started took so far, from a `times` report
# (made in this shell: a subshell's has none of them).
cpu_seconds() {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } }
       END { printf "%d", s }' "$times"
}

. /etc/os-release
if [ "${VERSION_CODENAME:-}" != trixie ]; then
  mkdir -p build-windows
  # The build tree's paths are the container's (/src/build-windows).
  exec env CONTAINER_BINDS="$root/build-windows:/src/build-windows" PLATFORMS=windows \
    TREE_CHECKS=no JOBS="$jobs" bash scripts/container.sh trixie bash scripts/windows.sh "$@"
fi

PLATFORMS=windows TREE_CHECKS=${TREE_CHECKS:-no} bash scripts/setup.sh
# A build tree made from this checkout at another path (here, or in the container) is made
# anew: CMake keeps to the paths it was configured with.
if [ -f build-windows/CMakeCache.txt ] &&
  ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" build-windows/CMakeCache.txt; then
  find build-windows -mindepth 1 -delete
fi
qt=$(JOBS=$jobs bash scripts/qt.sh windows)

# Qt's cross-build takes the toolchain file Qt wrote (qt-cmake's way), which loads ours.
mkdir -p build-windows
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DQT_HOST_PATH=/usr \
  -DZHUKLONY_WERROR=ON -DZHUKLONY_BENCH=OFF -DZHUKLONY_E2E=OFF \
  >build-windows/configure.log 2>&1 || { tail -30 build-windows/configure.log >&2; exit 1; }
cmake --build build-windows -j "$jobs"
rm -rf build-windows/deploy
cmake --install build-windows --prefix build-windows/deploy >build-windows/install.log
times >"$times"
echo "windows.sh: built in $((SECONDS - start)) s, CPU $(cpu_seconds) s;" \
  "the game: build-windows/deploy/zhuklony.exe"
[ "$what" = test ] || exit 0

# The Wine server the first test starts stays for all of them (build-windows/wine/run), so
# each starts in a fraction of a second; it is ended with them.
trap 'rm -f "$times"; WINEPREFIX="$root/build-windows/wine/prefix" wineserver -k 2>/dev/null || true' EXIT
tests_start=$SECONDS
status=0
# The test that times the arrows against a plain timer of the same run is left to Linux:
# here its ticks are Wine's server's, which a loaded machine holds back for seconds. What the
# arrows do, the other window tests check here too.
timed='^SleepTest\.TheArrowsFollowEachOrderWithinTheInterval$'
ctest --test-dir build-windows -L wine -LE soak -E "$timed" -j "$jobs" --output-on-failure --timeout 300 ||
  status=$?
times >"$times"
echo "windows.sh: the tests under Wine $([ $status = 0 ] && echo passed || echo FAILED)" \
  "in $((SECONDS - tests_start)) s; in all $((SECONDS - start)) s, CPU $(cpu_seconds) s"
exit "$status"
