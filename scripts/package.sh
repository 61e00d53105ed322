#!/usr/bin/env bash
# Builds the Debian package from a release tree of its own, with the flags Debian builds its
# packages with (dpkg-buildflags), so that the test trees keep theirs:
#   bash scripts/package.sh [tree] [cmake options...]
# The tree defaults to build-package/; the package lands in it as zhuklony_<version>_<arch>.deb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$root/build-package}
shift $(($# > 0 ? 1 : 0))

# One date for everything the package carries (the changelog, the metainfo's release, the
# manual page, the times of the files in its archives and in their gzip headers): the
# builder's SOURCE_DATE_EPOCH, or else the last commit's time, as Debian's tools take it from
# the changelog. Two builds of one commit then give the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" != "$root" ]; then
    echo "package.sh: $root has no git history to date the package by; set SOURCE_DATE_EPOCH" >&2
    exit 2
  fi
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
# As dpkg-buildpackage does: the modes of the folders the install makes do not depend on
# the builder's umask.
umask 022
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DZHUKLONY_DISTRIBUTION_FLAGS=ON "$@" >/dev/null
cmake --build "$tree" -j "${JOBS:-$(nproc)}"
cd "$tree"
cpack -G DEB
