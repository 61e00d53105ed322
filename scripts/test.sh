#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the formatting and static-analysis gates
# (scripts/lint.sh) and every test: the Debian package's (tests/packaging/debian.sh), the
# unit, widget and end-to-end tests and the benchmarks' smoke runs, then the unit and widget
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each
# fuzz target (clang's libFuzzer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZHUKLONY_WERROR=ON
cmake --build build -j "$jobs"
# The gates: every tracked C++ file formatted, no clang-tidy finding in the program's code
# or its benchmarks.
bash scripts/lint.sh build
# The Debian package, made once and built and tested as Debian does for Debian 12, 13 and
# unstable, each step in a clean chroot of the release: its build with only the declared
# build dependencies, lintian, piuparts, autopkgtest (the end-to-end tests against the
# installed game among them), and on one release a second build that must give the same
# bytes. The packages it leaves in build/debian/<this machine's release> are the ones
# CTest's packaging and install tests check.
JOBS=$jobs bash tests/packaging/debian.sh build/debian
ctest --test-dir build --output-on-failure -j "$jobs" -LE 'e2e|bench|soak'
# The real program under Xvfb, one at a time, so timing on two cores stays calm.
ctest --test-dir build --output-on-failure -L e2e
# A smoke run of both benchmarks: every benchmark runs and its results are sound; no timing goals.
ctest --test-dir build --output-on-failure -L bench

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZHUKLONY_SANITIZE=ON -DZHUKLONY_WERROR=ON
cmake --build build-asan -j "$jobs"
# The package is built and checked from the first tree only.
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE 'e2e|packaging|soak'

# The fuzz targets, briefly; FUZZ_SECONDS=600 makes a long run of each.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-19 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZHUKLONY_FUZZ=ON -DZHUKLONY_WERROR=ON -DFUZZ_SECONDS="${FUZZ_SECONDS:-20}"
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -L fuzz
