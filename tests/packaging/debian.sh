#!/usr/bin/env bash
# The Debian package, made and tested the way Debian makes and tests packages, each step in
# a clean Debian chroot that mmdebstrap makes for this run from the archive this machine's
# apt uses:
#   source       the source package (dpkg-source), from the files git tracks or would track
#   build        dpkg-buildpackage in a chroot holding only build-essential and the declared
#                build dependencies (apt-get build-dep), as an unprivileged user, offline,
#                its tests run by dh_auto_test, as the archive's build daemons build it
#   lintian      lintian on the build's .changes (source and binary): no error, warning or
#                informational tag that is not overridden in debian/ (pedantic and
#                experimental tags are shown too)
#   piuparts     install, remove and purge in a chroot, nothing left behind
#   autopkgtest  debian/tests on the built packages, in a chroot of autopkgtest-virt-unshare
#   reproducible a second build in another chroot, folder, time zone and umask, without the
#                tests; every .deb must have the same bytes as the first build's
#   bash tests/packaging/debian.sh <out folder> [step ...]
# The packages are left in <out folder> (zhuklony_<version>_<arch>.deb and the rest of the
# build), the logs in <out folder>/logs. Without steps, all of them run, in that order.
#
# The chroots are made anew every run. Only the downloaded .deb files are kept between runs
# (ZHUKLONY_APT_CACHE, .cache/apt-archives by default): apt takes a file from there only when
# its size and hashes are those of the index it has just downloaded, so a stale one is never
# installed, only downloaded over.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <out folder> [step ...]" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(source build lintian piuparts autopkgtest reproducible)
cache=${ZHUKLONY_APT_CACHE:-$root/.cache/apt-archives}
mkdir -p "$cache" "$out/logs"
logs=$out/logs

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
. /etc/os-release
suite=$VERSION_CODENAME
# Two cores shared with others: two jobs at most.
jobs=${JOBS:-2}

# The archive this machine's apt uses: its sources files, as they are.
mirrors=()
if grep -qs '^[[:space:]]*deb' /etc/apt/sources.list; then mirrors+=(/etc/apt/sources.list); fi
for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  if [ -f "$f" ]; then mirrors+=("$f"); fi
done
[ ${#mirrors[@]} -gt 0 ] || { echo "debian.sh: apt has no sources on this machine" >&2; exit 1; }

# What a chroot downloads is kept in the cache, and what the cache holds is offered to it.
cached=(--skip=essential/unlink
        --setup-hook='mkdir -p "$1"/var/cache/apt/archives'
        --setup-hook="sync-in $cache /var/cache/apt/archives/"
        --customize-hook="sync-out /var/cache/apt/archives $cache")

declare -A took
step() {
  local name=$1
  shift
  local start=$SECONDS
  echo "=== $name"
  "$@"
  took[$name]=$((SECONDS - start))
  echo "=== $name: passed in ${took[$name]} s"
}

# gzip, as piuparts reads it.
base=$out/chroot/base.tar.gz
# The minimal Debian every later chroot starts from, made once per run.
make_base() {
  mkdir -p "$out/chroot"
  rm -f "$base"
  mmdebstrap --variant=minbase "${cached[@]}" "$suite" "$base" "${mirrors[@]}" \
    >"$logs/base.log" 2>&1 || { tail -50 "$logs/base.log"; return 1; }
}
need_base() { [ -f "$base" ] || step base make_base; }
# A base left by an earlier run is never used: each run makes its own when a step first
# needs it.
rm -rf "$out/chroot"

make_source() {
  local tree=$out/source/zhuklony-$version
  rm -rf "$out/source"
  mkdir -p "$tree"
  # The source as it stands, uncommitted changes too, and nothing a build left behind.
  local files=()
  while IFS= read -r -d '' file; do
    if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then files+=("$file"); fi
  done < <(git -C "$root" ls-files -z -co --exclude-standard)
  tar -C "$root" -cf - -- "${files[@]}" | tar -C "$tree" -xf -
  (cd "$out/source" && dpkg-source --build "zhuklony-$version") >"$logs/source.log" 2>&1 ||
    { cat "$logs/source.log"; return 1; }
  rm -rf "$tree"
  ls "$out/source"
}

# Builds the source package in a chroot of its own: build-essential and the build
# dependencies installed as root (for the build profiles <profiles>), then dpkg-buildpackage
# as <user>, without a network, in <folder> with TZ=<zone>, umask <mask> and
# DEB_BUILD_OPTIONS=<options>. The results land in <results>.
build_in_chroot() {
  local results=$1 folder=$2 user=$3 zone=$4 mask=$5 options=$6 profiles=$7 log=$8
  local dsc=zhuklony_$version.dsc
  rm -rf "$results"
  mkdir -p "$results"
  # What the builder runs, as a script of its own: no quoting through the hooks.
  local script=$out/chroot/build-${results##*/}.sh
  cat >"$script" <<SCRIPT
set -e
umask $mask
cd '$folder'
dpkg-source -x /srv/source/$dsc zhuklony-$version
cd zhuklony-$version
dpkg-buildpackage -us -uc
SCRIPT
  mmdebstrap --variant=custom "${cached[@]}" \
    --setup-hook="zcat '$base' | mmtarfilter --path-exclude='/dev/*' | tar -C \"\$1\" -x" \
    --customize-hook='mkdir -p "$1"/srv/source' \
    --customize-hook="copy-in $out/source/$dsc $out/source/zhuklony_$version.tar.xz $script /srv/source" \
    --customize-hook='DEBIAN_FRONTEND=noninteractive chroot "$1" apt-get install --yes --no-install-recommends build-essential' \
    --customize-hook="chroot \"\$1\" apt-get build-dep --yes --no-install-recommends ${profiles:+--build-profiles=$profiles} /srv/source/$dsc" \
    --customize-hook="chroot \"\$1\" useradd --create-home $user" \
    --customize-hook="mkdir -p \"\$1$folder\" && chroot \"\$1\" chown $user: '$folder'" \
    --customize-hook="unshare --net chroot \"\$1\" runuser -u $user -- env -i PATH=/usr/bin:/bin HOME=/nonexistent LANG=C.UTF-8 TZ=$zone DEB_BUILD_OPTIONS='$options' DEB_BUILD_PROFILES='$profiles' sh /srv/source/${script##*/}" \
    --customize-hook="mkdir -p \"\$1/srv/results\" && find \"\$1$folder\" -maxdepth 1 -type f -exec cp -t \"\$1/srv/results/\" {} +" \
    --customize-hook="sync-out /srv/results $results" \
    '' /dev/null "${mirrors[@]}" >"$log" 2>&1 || { tail -80 "$log"; return 1; }
  ls "$results"
}

make_build() {
  need_base
  build_in_chroot "$out/build" /build builder UTC0 022 "parallel=$jobs" "" "$logs/build.log"
  grep -E '^[0-9]+% tests passed|tests? failed' "$logs/build.log" || true
  cp "$out/build/"*.deb "$out/build/"*.changes "$out/build/"*.buildinfo "$out/"
}

run_lintian() {
  local changes=$out/build/zhuklony_${version}_$arch.changes
  # Every tag, the informational and pedantic ones too, fails the step unless overridden; the
  # overrides lintian used are shown.
  lintian --info --pedantic --display-experimental --show-overrides \
    --fail-on error,warning,info "$changes" 2>&1 | tee "$logs/lintian.log"
  local status=${PIPESTATUS[0]}
  if grep -qE '^[EWI]: ' "$logs/lintian.log"; then
    echo "lintian: tags not overridden"
    return 1
  fi
  return "$status"
}

run_piuparts() {
  need_base
  # The base chroot's sources are this machine's; piuparts keeps them.
  piuparts --basetgz="$base" --keep-sources-list --distribution="$suite" \
    --tmpdir="$out/chroot" \
    "$out/build/zhuklony_${version}_$arch.deb" >"$logs/piuparts.log" 2>&1 ||
    { tail -80 "$logs/piuparts.log"; return 1; }
  tail -3 "$logs/piuparts.log"
}

run_autopkgtest() {
  need_base
  rm -rf "$out/autopkgtest"
  # The base chroot holds no package lists: -U updates them (and upgrades) first.
  autopkgtest --apt-upgrade --output-dir="$out/autopkgtest" \
    "$out/build/zhuklony_${version}_$arch.changes" \
    -- unshare --release="$suite" --arch="$arch" --tarball="$base" \
    >"$logs/autopkgtest.log" 2>&1 || { tail -80 "$logs/autopkgtest.log"; return 1; }
  grep -A20 '@@@@@@@@@@@@@@@@@@@@ summary' "$logs/autopkgtest.log"
}

run_reproducible() {
  need_base
  # The first build ran in /build, by "builder", in UTC, with umask 022 and its tests; this
  # one elsewhere, by another user, 14 hours east, with umask 002, and under the nocheck
  # profile, without the tests and their build dependencies, which must leave nothing in
  # the packages.
  build_in_chroot "$out/rebuild" /srv/elsewhere/deeper maker EAST-14 002 \
    "parallel=$jobs nocheck" nocheck "$logs/rebuild.log"
  local differ=0
  for first in "$out/build/"*.deb; do
    local second=$out/rebuild/${first##*/}
    sha256sum "$first" "$second" || { differ=1; continue; }
    if ! cmp -s "$first" "$second"; then
      echo "${first##*/}: the two builds differ"
      diffoscope --text - --max-text-report-size 200000 "$first" "$second" || true
      differ=1
    fi
  done
  [ "$(ls "$out/rebuild/"*.deb | wc -l)" = "$(ls "$out/build/"*.deb | wc -l)" ] || differ=1
  return "$differ"
}

for s in "${steps[@]}"; do
  case $s in
    source) step source make_source ;;
    base) step base make_base ;;
    build) step build make_build ;;
    lintian) step lintian run_lintian ;;
    piuparts) step piuparts run_piuparts ;;
    autopkgtest) step autopkgtest run_autopkgtest ;;
    reproducible) step reproducible run_reproducible ;;
    *) echo "debian.sh: no step $s" >&2; exit 2 ;;
  esac
done
echo "=== times (s):"
for s in base source build lintian piuparts autopkgtest reproducible; do
  if [ -n "${took[$s]:-}" ]; then echo "  $s ${took[$s]}"; fi
done
exit 0
