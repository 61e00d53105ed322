#!/usr/bin/env bash
# Installs what building and testing need and is missing: the package's build dependencies
# from debian/control (as apt-get build-dep reads them, test dependencies too), then every
# Debian package of scripts/packages.txt and, unless TREE_CHECKS=no, of
# scripts/packages-tree-checks.txt, and for each platform the game is cross-built for here
# (PLATFORMS: windows, web; by default both on Debian 13, whose toolchains build them, none
# elsewhere) scripts/packages-<platform>.txt. Safe to run again: with everything present it
# only checks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  sudo=(false)
fi

# The package is built for other architectures too (tests/packaging/debian.sh, ARCHES), whose
# programs run here under qemu-user: binfmt_misc mounted and qemu's interpreters registered,
# as systemd registers them at boot. Where this machine cannot, one line says so, and the
# steps of those architectures are skipped.
foreign_programs() {
  local native a missing=()
  native=$(dpkg --print-architecture)
  for a in amd64 arm64 armel armhf i386 ppc64el riscv64 s390x; do
    [ "$a" = "$native" ] || arch-test "$a" >/dev/null 2>&1 || missing+=("$a")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local why=""
  if [ ! -e /proc/sys/fs/binfmt_misc/register ]; then
    why=$("${sudo[@]}" mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>&1) || true
  fi
  local conf name
  for conf in /usr/lib/binfmt.d/qemu-*.conf; do
    name=$(cut -d: -f2 "$conf")
    if [ -e /proc/sys/fs/binfmt_misc/register ] && [ ! -e "/proc/sys/fs/binfmt_misc/$name" ]; then
      why+=$("${sudo[@]}" /usr/lib/systemd/systemd-binfmt "$conf" 2>&1) || true
    fi
  done
  local still=()
  for a in "${missing[@]}"; do arch-test "$a" >/dev/null 2>&1 || still+=("$a"); done
  [ ${#still[@]} -eq 0 ] ||
    echo "setup: this machine does not run ${still[*]} programs${why:+ ($(echo $why))}; the package's steps for them are skipped"
}

lists=("$here/packages.txt")
[ "${TREE_CHECKS:-yes}" = no ] || lists+=("$here/packages-tree-checks.txt")
for platform in $(bash "$here/platforms.sh"); do lists+=("$here/packages-$platform.txt"); done
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "${lists[@]}" | grep -v '^$')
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
if [ ${#missing[@]} -eq 0 ] && [ $builddeps = no ] && [ $subids = no ]; then
  foreign_programs
  exit 0
fi

if [ "${sudo[*]}" = false ]; then
  echo "setup: need root or sudo to install: ${missing[*]}, the build dependencies, subordinate ids" >&2
  exit 1
fi
if [ $subids = yes ]; then
  echo "setup: subordinate user and group ids 100000-165535 for $me"
  "${sudo[@]}" usermod --add-subuids 100000-165535 --add-subgids 100000-165535 "$me"
fi
if [ ${#missing[@]} -eq 0 ] && [ $builddeps = no ]; then
  foreign_programs
  exit 0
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
foreign_programs
