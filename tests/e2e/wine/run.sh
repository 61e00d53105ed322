#!/usr/bin/env bash
# The Windows packages' tests in one command: makes the zip and the installer from the
# Windows build, and again elsewhere (another folder, umask and time zone) to show both come
# out byte for byte the same, and runs the wine-e2e tests against them from a host build
# tree of their own. Exits non-zero when any of it fails.
#
#   bash tests/e2e/wine/run.sh [WINDOWS_BUILD [HOST_BUILD]]     build-windows, build-wine
#
# The rows run side by side, one a core up to eight (ZHUKLONY_E2E_JOBS).
set -uo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
windows=$(realpath -m "${1:-$root/build-windows}")
host=$(realpath -m "${2:-$root/build-wine}")
cores=$(nproc)
jobs=${ZHUKLONY_E2E_JOBS:-$((cores < 8 ? cores : 8))}
start=$SECONDS
failed=()
stage() { echo "run.sh: $1 ($((SECONDS - start)) s)"; }

bash "$root/packaging/windows/packages.sh" "$windows" "$windows/packages" || exit 1
stage "packages made"

# The second build beside the tests, which mostly wait on the program.
again=$windows/packages-again
rm -rf "$again"
(
  umask 077
  export TZ=America/New_York TMPDIR
  TMPDIR=$(mktemp -d) && trap 'rm -rf "$TMPDIR"' EXIT
  bash "$root/packaging/windows/packages.sh" "$windows" "$again" >/dev/null || exit 1
  for f in "$windows"/packages/*; do
    cmp "$f" "$again/$(basename "$f")" || exit 1
  done
) &
reproducible=$!

mkdir -p "$host"
# A tree made already (build/, where scripts/test.sh has built the rest) keeps its settings;
# it only learns where the packages are.
settings=(-DZHUKLONY_WINE_PACKAGES="$windows/packages")
[ -f "$host/CMakeCache.txt" ] || settings+=(-G Ninja -DZHUKLONY_BENCH=OFF)
cmake -S "$root" -B "$host" "${settings[@]}" >"$host/configure.log" 2>&1 &&
  cmake --build "$host" -j "$jobs" --target wine_e2e_programs >"$host/build.log" 2>&1 ||
  { tail -40 "$host/configure.log" "$host/build.log" >&2; exit 1; }
stage "tests built"
ctest --test-dir "$host" -L wine-e2e -j "$jobs" --output-on-failure || failed+=(wine-e2e)
stage "tests run"

wait "$reproducible" || failed+=("reproducible packages")
stage "second packages compared"
if [ ${#failed[@]} -gt 0 ]; then
  echo "run.sh: failed: ${failed[*]}" >&2
  exit 1
fi
