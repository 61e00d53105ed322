#!/usr/bin/env bash
# Builds the Debian package from a release tree of its own, with the flags Debian builds its
# packages with (dpkg-buildflags), so that the test trees keep theirs:
#   bash scripts/package.sh [tree] [cmake options...]
# The tree defaults to build-package/; the package lands in it as zhuklony_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build-package}
shift $(($# > 0 ? 1 : 0))
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZHUKLONY_DISTRIBUTION_FLAGS=ON "$@" >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"
cd "$tree"
cpack -G DEB
