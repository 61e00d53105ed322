#!/usr/bin/env bash
# Runs a command in a fresh machine of another Debian release: a container that mmdebstrap
# makes from that release's archive, started by systemd-nspawn, holding a copy of this
# checkout (committed or not, as git tracks or would track it) at /src. A container rather
# than a chroot: sbuild and autopkgtest make user namespaces, which a chroot cannot.
#
#   bash scripts/container.sh <suite> [command ...]   default command: bash scripts/test.sh
#   MIRROR=http://...                                  the archive (default: deb.debian.org)
#
# CI runs the test command in a container of Debian 13 after it ran on this Debian 12, so the
# README's two commands are tried on a fresh machine of each. The container lives in
# build/containers/<suite> and is made anew in every run; CI, SUITES and ARCHES (which
# releases and architectures the package is built for), TESTS, TREE_CHECKS, SANITIZERS,
# PLATFORMS and FUZZ_SECONDS pass into it; the command's exit status is the script's. The
# machine's cache of Qt built for other platforms (scripts/qt.sh) is shared with it, so a
# fresh container builds none that this machine has built before. CONTAINER_BINDS
# ("host-folder:container-folder ...") binds more folders into it, for a result to land here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <suite> [command ...]" >&2; exit 2; }
suite=$1
shift
[ $# -gt 0 ] || set -- bash scripts/test.sh
mirror=${MIRROR:-http://deb.debian.org/debian}

# The other platforms are built in the container, which installs their tools itself.
PLATFORMS= bash "$root/scripts/setup.sh"
work=$root/build/containers/$suite
dir=$work/root
rm -rf "$work"
mkdir -p "$work"

start=$SECONDS
# The certificate authorities this machine's administrator added (a proxy's, say), which the
# container needs to reach what this machine reaches (npm's registry).
hooks=()
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  hooks=(--customize-hook='copy-in /usr/local/share/ca-certificates /usr/local/share'
    --customize-hook='chroot "$1" update-ca-certificates >/dev/null')
fi
# A snapshot of the archive may hold an unstable whose Release file is past its Valid-Until
# date; the container's apt keeps the same setting.
mmdebstrap --variant=important --include=git,ca-certificates \
  --aptopt='Acquire::Check-Valid-Until "false"' "${hooks[@]}" \
  "$suite" "$dir" "$mirror" >"$work/mmdebstrap.log" 2>&1 ||
  { tail -30 "$work/mmdebstrap.log"; exit 1; }
echo "container: Debian $(cat "$dir/etc/debian_version") ($suite) made in $((SECONDS - start)) s"

# The checkout, uncommitted changes and new files too, without what builds left behind.
git -C "$root" clone -q --no-checkout "$root" "$dir/src"
git -C "$dir/src" checkout -q --detach "$(git -C "$root" rev-parse HEAD)"
(cd "$root" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) |
  tar -C "$dir/src" -xf -
(cd "$root" && git ls-files -z --deleted) | (cd "$dir/src" && xargs -0 -r rm -f --)

# /tmp on disk, not nspawn's small tmpfs: the package's builds unpack whole chroots there.
mkdir -m 1777 "$work/tmp"
# No system bus here to register with; the container runs as a child of this script. A
# container started for a pipe has no /dev/console, which autopkgtest-virt-unshare mounts into
# its testbed: /dev/null stands in.
# The settings of the test command that pass into the container, where they are set here.
cache=${ZHUKLONY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuklony}
mkdir -p "$cache"
settings=(--setenv=CI="${CI:-}" --bind="$cache" --setenv=ZHUKLONY_CACHE="$cache")
for name in SUITES ARCHES TESTS TREE_CHECKS SANITIZERS PLATFORMS FUZZ_SECONDS; do
  [ -z "${!name:-}" ] || settings+=(--setenv="$name=${!name}")
done
for bind in ${CONTAINER_BINDS:-}; do settings+=(--bind="$bind"); done
status=0
systemd-nspawn --quiet --register=no --keep-unit --as-pid2 --directory="$dir" \
  --bind="$work/tmp:/tmp" --bind=/dev/null:/dev/console "${settings[@]}" \
  --chdir=/src --pipe -- "$@" || status=$?
echo "container: $* ended with $status on $suite after $((SECONDS - start)) s"
exit "$status"
