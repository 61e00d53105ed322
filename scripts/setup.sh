#!/usr/bin/env bash
# Installs what building and testing need and is missing: the package's build dependencies
# from debian/control (as apt-get build-dep reads them, test dependencies too), then every
# Debian package of scripts/packages.txt. Safe to run again: with everything present it only
# checks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$here/packages.txt" | grep -v '^$')
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# dpkg-checkbuilddeps (dpkg-dev) tells whether debian/control's build dependencies are met.
builddeps=no
if ! command -v dpkg-checkbuilddeps >/dev/null || ! (cd "$root" && dpkg-checkbuilddeps 2>/dev/null); then
  builddeps=yes
fi
# autopkgtest-virt-unshare (tests/packaging/debian.sh) maps the testbed's users onto the
# subordinate ids of whoever runs it, as unshare --map-auto reads them from /etc/subuid and
# /etc/subgid; a user without any gets a range.
me=$(id -un)
subids=no
if ! grep -q "^$me:" /etc/subuid 2>/dev/null || ! grep -q "^$me:" /etc/subgid 2>/dev/null; then
  subids=yes
fi
[ ${#missing[@]} -eq 0 ] && [ $builddeps = no ] && [ $subids = no ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]}, the build dependencies, subordinate ids" >&2
  exit 1
fi
if [ $subids = yes ]; then
  echo "setup: subordinate user and group ids 100000-165535 for $me"
  "${sudo[@]}" usermod --add-subuids 100000-165535 --add-subgids 100000-165535 "$me"
fi
[ ${#missing[@]} -eq 0 ] && [ $builddeps = no ] && exit 0
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
if [ $builddeps = yes ]; then
  echo "setup: installing the build dependencies of debian/control"
  (cd "$root" && "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends ./)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
