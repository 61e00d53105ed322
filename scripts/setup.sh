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
[ ${#missing[@]} -eq 0 ] && [ $builddeps = no ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "setup: need root or sudo to install: ${missing[*]} and the build dependencies" >&2
  exit 1
fi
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
