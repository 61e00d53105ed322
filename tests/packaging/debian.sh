#!/usr/bin/env bash
# The Debian package, made and tested the way Debian makes and tests packages, each step in
# a clean Debian chroot made for this run from the archive this machine's apt uses:
#   source       the source package (dpkg-source), from the files git tracks or would track
#   build        sbuild, as the archive's build daemons build: only build-essential and the
#                declared build dependencies, an unprivileged user, no network, the tests
#                run by dh_auto_test
#   lintian      lintian on the build's .changes (source and binary): no error, warning or
#                informational tag that is not overridden in debian/ (pedantic and
#                experimental tags are shown too)
#   piuparts     install, remove and purge in a chroot, nothing left behind
#   autopkgtest  debian/tests on the built packages, in a chroot of autopkgtest-virt-unshare
#   reproducible a second sbuild build in another folder and time zone, by another user,
#                without the tests; every .deb must have the same bytes as the first build's
#   bash tests/packaging/debian.sh <out folder> [step ...]
# The packages are left in <out folder> (zhuklony_<version>_<arch>.deb and the rest of the
# build), the logs in <out folder>/logs. Without steps, all of them run, in that order.
# Every chroot starts from one minimal Debian that mmdebstrap makes anew in each run; each
# step downloads what it installs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <out folder> [step ...]" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(source build lintian piuparts autopkgtest reproducible)
mkdir -p "$out/logs"
logs=$out/logs

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
# What the changelog names as the upload's target, for the .changes; the packages themselves
# come from this machine's suite.
target=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Distribution)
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
  mmdebstrap --variant=minbase "$suite" "$base" "${mirrors[@]}" \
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

# Builds the source package with sbuild, as the archive's build daemons do: in a chroot that
# sbuild unpacks from the base into a user namespace of its own, with build-essential and the
# declared build dependencies (for the build profiles <profiles>) resolved and installed by
# sbuild, then dpkg-buildpackage as the unprivileged <user>, without a network, in <path>
# (sbuild's own /build/zhuklony-XXXXXX/... when empty), with TZ=<zone>; a build profile
# (nocheck) comes with the build option of its name, as Debian's build profiles ask. The
# source package is rebuilt too, so that the .changes holds source and binaries. The results
# land in <results>.
sbuild_in() {
  local results=$1 path=$2 user=$3 zone=$4 profiles=$5 log=$6
  rm -rf "$results"
  mkdir -p "$results"
  # What sbuild offers no option for: the build's user and time zone. Lintian runs as a step
  # of its own.
  local config=$out/chroot/sbuild-${results##*/}.conf
  cat >"$config" <<CONF
\$build_user = '$user';
\$build_environment = { 'TZ' => '$zone' };
1;
CONF
  (cd "$results" && SBUILD_CONFIG=$config DEB_BUILD_OPTIONS=$profiles \
    sbuild --chroot-mode=unshare --chroot="$base" --dist="$target" --arch="$arch" --source \
      --no-run-lintian --nolog --jobs="$jobs" ${path:+--build-path="$path"} \
      ${profiles:+--profiles="$profiles"} "$out/source/zhuklony_$version.dsc") >"$log" 2>&1 ||
    { tail -80 "$log"; return 1; }
  ls "$results"
}

make_build() {
  need_base
  sbuild_in "$out/build" "" sbuild UTC0 "" "$logs/build.log"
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
  # The first build ran in sbuild's /build/zhuklony-XXXXXX, as "sbuild", in UTC, with its
  # tests; this one elsewhere, as another user, 14 hours east, under the nocheck profile,
  # without the tests and their build dependencies, which must leave nothing in the
  # packages. (The umask is dpkg-buildpackage's own, 0022, in every build sbuild makes.)
  sbuild_in "$out/rebuild" /srv/elsewhere/deeper/zhuklony-$version maker EAST-14 nocheck \
    "$logs/rebuild.log"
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
