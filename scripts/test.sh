#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the formatting and static-analysis gates
# (scripts/lint.sh) and every test: the Debian package's (tests/packaging/debian.sh), the
# unit, widget and end-to-end tests and the benchmarks' smoke runs, then the unit and widget
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each
# fuzz target (clang's libFuzzer). Where this machine builds the game for other platforms
# too (scripts/platforms.sh: Windows and the browser on Debian 13), it cross-builds them
# beside the rest and tests them: under Wine (the unit and widget tests, the zip and the
# installer, the end-to-end rows) and in Chromium (the page's end-to-end rows).
#
# The package's run takes longest and mostly waits (for chroots, testbeds, the end-to-end
# tests in them), so it runs beside the build tree's tests, its builds at a lower priority;
# the tests that check the package it made come last. Every part runs even when one before it
# failed, and the failed ones are named at the end.
#   TREE_CHECKS=no   leaves out what judges the source tree alike on every release (the gates,
#                    the benchmarks' smoke run, the fuzz targets): CI runs them in one release
#   SANITIZERS=no    leaves out the sanitizers' build and its tests: CI runs them in the other
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

jobs=$(nproc)
failed=()
cpu=$(mktemp -d)
trap 'rm -rf "$cpu"' EXIT
# Runs one part, and says how long it took and the processor time it and all it started took.
timed() {
  local name=$1 start=$SECONDS
  shift
  if ( "$@"; status=$?; times >"$cpu/$name"; exit "$status" ); then
    echo "test.sh: $name passed in $((SECONDS - start)) s, CPU $(cpu_seconds "$cpu/$name") s"
  else
    echo "test.sh: $name FAILED after $((SECONDS - start)) s"
    return 1
  fi
}
# The seconds of a `times` report: the shell's and its children's, user and system.
cpu_seconds() {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } }
       END { printf "%d", s }' "$1"
}
run() {
  timed "$@" || failed+=("$1")
}

timed setup bash scripts/setup.sh || exit 1

# The Debian package, made once and built and tested as Debian does for Debian 12, 13 and
# unstable (SUITES) and other architectures (ARCHES), each step in a clean chroot of the
# release: its build with only the declared build dependencies, lintian, piuparts,
# autopkgtest (the end-to-end tests against the installed game among them), and on one
# release a second build that must give the same bytes. The packages it leaves in
# build/debian/<this machine's release> are the ones CTest's packaging and install tests check.
mkdir -p build/debian
timed package env JOBS="$jobs" bash tests/packaging/debian.sh build/debian \
  > >(sed -u 's/^/package| /') 2>&1 &
package=$!

# The game for the other platforms, cross-built beside the package at the same lower
# priority: each builds its Qt first, once per machine (scripts/qt.sh). The host build tree
# holds their end-to-end tests, which drive what these builds make.
platforms=$(bash scripts/platforms.sh)
host_settings=()
platform_builds=()
for platform in $platforms; do
  case $platform in
    windows) host_settings+=(-DZHUKLONY_WINE_PACKAGES="$root/build-windows/packages") ;;
    web) host_settings+=(-DZHUKLONY_WEB_PAGE="$root/build-web/page") ;;
  esac
  timed "$platform-build" nice -n 10 bash "scripts/$platform.sh" build \
    > >(sed -u "s/^/$platform| /") 2>&1 &
  platform_builds+=("$platform=$!")
done

# The benchmarks are built where their smoke run runs.
bench=ON
[ "${TREE_CHECKS:-yes}" != no ] || bench=OFF
timed build bash -c "cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHUKLONY_WERROR=ON \
  -DZHUKLONY_BENCH=$bench ${host_settings[*]} && cmake --build build -j $jobs" ||
  { wait; echo "test.sh: the build failed"; exit 1; }
if [ "${TREE_CHECKS:-yes}" != no ]; then
  # The gates: every tracked C++ file formatted, no clang-tidy finding in the program's code
  # or its benchmarks.
  run lint bash scripts/lint.sh build
fi
# The tests of other platforms' builds (wine-e2e, web) wait for those builds, below.
run unit ctest --test-dir build --output-on-failure -j "$jobs" -LE 'e2e|bench|soak|packaging|deb|web'
# The real program under Xvfb, each row in X servers of its own, so that rows run side by
# side (one a core, eight at most: the package's testbeds run theirs beside them); the tests
# that install the package wait for it below.
e2e_jobs=$((jobs < 8 ? jobs : 8))
run e2e ctest --test-dir build --output-on-failure -L e2e -LE wine-e2e -j "$e2e_jobs"
if [ "${TREE_CHECKS:-yes}" != no ]; then
  # A smoke run of both benchmarks: every benchmark runs and its results are sound; no timing goals.
  run bench ctest --test-dir build --output-on-failure -L bench
fi

# Each platform's tests once its build is done: Windows' under Wine (the unit and widget
# tests in its own tree; the zip and the installer, made twice to show the same bytes, and the
# rows that play the game, from the host tree), the browser page's in Chromium.
for entry in "${platform_builds[@]}"; do
  platform=${entry%%=*}
  wait "${entry#*=}" || { failed+=("$platform-build"); continue; }
  case $platform in
    windows)
      run windows bash scripts/windows.sh test
      run windows-packages bash tests/e2e/wine/run.sh build-windows build
      ;;
    web) run web env WEB_TESTS_BUILD=build bash scripts/web.sh test ;;
  esac
done

# The sanitizers' tree builds no end-to-end tests: those run the program under X, in build/.
[ "${SANITIZERS:-yes}" = no ] || run asan bash -c "cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZHUKLONY_SANITIZE=ON \
    -DZHUKLONY_E2E=OFF -DZHUKLONY_WERROR=ON && cmake --build build-asan -j $jobs &&
  ctest --test-dir build-asan --output-on-failure -j $jobs -LE 'e2e|packaging|deb|soak'"

if [ "${TREE_CHECKS:-yes}" != no ]; then
  # The fuzz targets, briefly; FUZZ_SECONDS=600 makes a long run of each.
  run fuzz bash -c "cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHUKLONY_FUZZ=ON -DZHUKLONY_WERROR=ON \
      -DFUZZ_SECONDS=${FUZZ_SECONDS:-20} && cmake --build build-fuzz -j $jobs &&
    ctest --test-dir build-fuzz --output-on-failure -L fuzz"
fi

wait "$package" || failed+=(package)
# What the package run left for this release: its program's hardening and contents, the
# installed files' validators, and the game installed from it.
run packaging ctest --test-dir build --output-on-failure -L 'packaging|deb' -j "$e2e_jobs"

if [ ${#failed[@]} -gt 0 ]; then
  echo "test.sh: FAILED: ${failed[*]}"
  exit 1
fi
echo "test.sh: every part passed"
