#!/usr/bin/env bash
# The Debian package, made once as a source package and built and tested for each Debian
# release the game supports, the way Debian builds and tests packages, every step in a clean
# chroot of that release made for this run from the archive this machine's apt uses:
#   source       the source package (dpkg-source, 3.0 quilt): the upstream tarball from the
#                files git tracks or would track, debian/ beside it; made once, for all
#   build        sbuild, as the archive's build daemons build: only build-essential and the
#                declared build dependencies of that release, an unprivileged user, no
#                network, the tests run by dh_auto_test. One release's build is a binNMU
#                (a rebuild without a new upload: 0.1.0-1+b1), as the archive makes them
#   lintian      that release's own lintian, installed in a chroot of it, on the source and
#                the build: no error, warning or informational tag that is not overridden in
#                debian/ (pedantic and experimental tags are shown too)
#   piuparts     install, remove and purge in a chroot, nothing left behind
#   autopkgtest  debian/tests on the built package, in a chroot of autopkgtest-virt-unshare:
#                the installed game deals a game; the end-to-end tests against it
#   reproducible on one release, a second sbuild build in another folder and time zone, by
#                another user, without the tests; every .deb must have the same bytes
#   [SUITES="bookworm trixie sid"] [ARCHES="s390x i386 arm64" | ARCHES=all]
#     bash tests/packaging/debian.sh <out folder> [step ...]
# Each release's packages are left in <out folder>/<release>/ (zhuklony_<version>_<arch>.deb
# and the rest of its build), its logs in <out folder>/<release>/logs; the source package in
# <out folder>/source. Without steps, all of them run. The releases run side by side: a step
# starts once the steps it needs are done, and the builds, which each take the machine's
# cores, take turns (at a lower priority than the tests, whose timing matters), one at a time
# for every six cores.
# ARCHES names other architectures each release is built and tested for too (all: the eight
# Debian builds), each in <out folder>/<release>/<arch>/, with the steps named after a colon
# (arm64:build,lintian) or all of them. TESTS names the autopkgtests that run for a release
# or a release's architecture, as the times name them (trixie:installed-game
# bookworm/s390x:installed-game); every test runs where none are named. Another
# architecture's build is a cross-build from this machine's architecture, with the build
# dependencies the other architecture declares, and its tests run on that architecture's
# code under qemu-user (binfmt_misc); the steps after it run in a testbed or chroot of that
# architecture, also under qemu-user. An architecture whose programs this machine cannot run
# is skipped, and said so.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 <out folder> [step ...]" >&2; exit 2; }
out=$(mkdir -p "$1" && cd "$1" && pwd)
shift
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(source build lintian piuparts autopkgtest reproducible)
read -r -a suites <<<"${SUITES:-bookworm trixie sid}"
# The release whose build is a binNMU, and the one built twice.
binnmu_suite=${BINNMU_SUITE:-sid}
reproducible_suite=${REPRODUCIBLE_SUITE:-trixie}
# Two cores shared with others: two jobs at most.
jobs=${JOBS:-2}
build_slots=$(($(nproc) / 6))
[ "$build_slots" -ge 1 ] || build_slots=1
arch=$(dpkg --print-architecture)
read -r -a entries <<<"${ARCHES:-}"
if [ "${entries[*]}" = all ]; then entries=(amd64 arm64 armel armhf i386 ppc64el riscv64 s390x); fi
# An architecture may name the steps it takes (arm64:build,lintian); this machine's own is the
# release's main build, not another one.
foreign=()
declare -A steps_of
for entry in "${entries[@]}"; do
  a=${entry%%:*}
  [ "$a" != "$arch" ] || continue
  foreign+=("$a")
  [ "$entry" = "$a" ] || steps_of[$a]=${entry#*:}
done

changelog=$root/debian/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
upstream=$(perl -MDpkg::Version -e 'print Dpkg::Version->new($ARGV[0])->version()' "$version")
# What the changelog names as the upload's target, for the .changes.
target=$(dpkg-parsechangelog -l "$changelog" -S Distribution)
. /etc/os-release
here=$VERSION_CODENAME

# The archive this machine's apt uses for its own release, and its security archive; every
# release is taken from them.
targets=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)')
mirror=$(awk -v r="$here" '$2 == r && $3 == "main" { print $1; exit }' <<<"$targets")
security=$(awk -v r="$here-security" '$2 == r && $3 == "main" { print $1; exit }' <<<"$targets")
[ -n "$mirror" ] || { echo "debian.sh: apt has no Debian archive for $here on this machine" >&2; exit 1; }
security=${security:-${mirror%/debian/}/debian-security/}

# A release's archive lines: the release, its updates and its security fixes (unstable has
# neither).
sources_of() {
  echo "deb $mirror $1 main"
  case $1 in
    sid | unstable) ;;
    *) echo "deb $mirror $1-updates main"
       echo "deb $security $1-security main" ;;
  esac
}
# apt options a release's chroots need. The mirror may be a snapshot whose unstable Release
# is past its Valid-Until date (unstable's are valid for a week); apt then refuses it unless
# told not to check.
aptopts_of() {
  case $1 in
    sid | unstable) echo '--aptopt=Acquire::Check-Valid-Until "false"' ;;
  esac
}
# A release's archive lines for another architecture: those whose archive carries it. Debian
# 12's security archive, in long-term support, has left s390x and armel behind: their
# Debian 12 is its last point release, and so is the chroot of this machine that builds for
# them. Lines whose Release file cannot be read are left out too; the release's own line
# must be there, or the release is not built for that architecture.
sources_for() {
  local suite=$1 a=$2 line uri dist release
  while read -r line; do
    read -r _ uri dist _ <<<"$line"
    release=$(dir_of "$suite" "$a")/Release.$dist
    mkdir -p "${release%/*}"
    [ -e "$release" ] ||
      /usr/lib/apt/apt-helper download-file "${uri%/}/dists/$dist/Release" "$release" >/dev/null 2>&1 ||
      rm -f "$release"
    if [ -e "$release" ] && grep -qE "^Architectures:.* $a( |\$)" "$release"; then echo "$line"; fi
  done < <(sources_of "$suite")
}
# Tags a release's lintian gives that this one source cannot avoid, with the reason.
tolerated_of() {
  case $1 in
    # The source declares unstable's policy (4.7.4), which an older release's lintian does
    # not know yet; lintian itself asks no backport for it.
    bookworm | trixie) echo newer-standards-version ;;
  esac
}
# What piuparts may find left after a purge that Debian's own packages leave too.
piuparts_ignores_of() {
  case $1 in
    # Debian 12's piuparts reports debconf's scratch folder as left behind in chroots of
    # Debian 13 and later after purging any package, the archive's own too (hello does).
    bookworm) ;;
    *) echo --ignore=/var/cache/debconf/tmp.ci/ ;;
  esac
}

mkdir -p "$out"
times=$out/times
: >"$times"
# Runs one step of one release (or of none: "-"), its output in the log given, and
# records how long it took, and the processor time it and all it started took.
step() {
  local suite=$1 name=$2 log=$3
  shift 3
  local start=$SECONDS
  echo "=== $suite $name"
  if ( "$@"; status=$?; times >"$log.cpu"; exit "$status" ) >"$log" 2>&1; then
    echo "$suite $name $((SECONDS - start))/$(cpu_of "$log.cpu")" >>"$times"
    echo "=== $suite $name: passed in $((SECONDS - start)) s, CPU $(cpu_of "$log.cpu") s"
    summary_of "$name" "$log" | sed "s|^|    $suite $name: |"
  else
    echo "$suite $name FAILED:$((SECONDS - start))" >>"$times"
    echo "=== $suite $name: FAILED after $((SECONDS - start)) s (log: $log)"
    tail -60 "$log" | sed "s|^|    $suite $name: |"
    return 1
  fi
}
# The seconds of a `times` report: the shell's and its children's, user and system.
cpu_of() {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } }
       END { printf "%d", s }' "$1"
}
# The lines of a step's log worth showing when it passes.
summary_of() {
  case $1 in
    source) grep -E '^dpkg-source: info: building' "$2" || true ;;
    build) { grep -m1 -E '^waited' "$2"; grep -m1 -E '^Version:' "$2"; grep -E '^[0-9]+% tests passed|tests? failed' "$2"
             grep -m1 -E '^Status:' "$2"; } || true ;;
    lintian) grep -E '^Lintian v|^[EWIPXO]: |^tolerated' "$2" || true ;;
    piuparts) tail -1 "$2" ;;
    autopkgtest) sed -n '/@@@@@@@@@@@@@@@@@@@@ summary/,$p' "$2"; grep -E '^[0-9]+% tests passed|^zhuklony --version' "$2" || true ;;
    reproducible) grep -E '^waited|differ|^the same bytes' "$2" || true ;;
  esac
}

make_source() {
  local tree=$out/source/zhuklony-$upstream
  rm -rf "$out/source"
  mkdir -p "$tree"
  # The source as it stands, uncommitted changes too, and nothing a build left behind.
  local files=()
  while IFS= read -r -d '' file; do
    if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then files+=("$file"); fi
  done < <(git -C "$root" ls-files -z -co --exclude-standard)
  tar -C "$root" -cf - -- "${files[@]}" | tar -C "$tree" -xf -
  # The upstream tarball is the tree without debian/, its files dated by the changelog.
  local date
  date=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
  (cd "$out/source" && find "zhuklony-$upstream" -path "zhuklony-$upstream/debian" -prune -o \
    \( -type f -o -type l \) -print0 | LC_ALL=C sort -z |
    tar --null -T - --mtime="@$date" --owner=0 --group=0 --numeric-owner --mode=go-w \
      -cf - | xz -6 >"zhuklony_$upstream.orig.tar.xz")
  (cd "$out/source" && dpkg-source --build "zhuklony-$upstream")
  rm -rf "$tree"
  ls "$out/source"
}

# Where a release's packages for an architecture go: this machine's in the release's folder,
# another's in a folder of its own inside it.
dir_of() {
  if [ "$2" = "$arch" ]; then echo "$out/$1"; else echo "$out/$1/$2"; fi
}
# The label of a release and architecture in the output and in the times.
label_of() {
  if [ "$2" = "$arch" ]; then echo "$1"; else echo "$1/$2"; fi
}

# The minimal Debian of a release and architecture every later chroot of it starts from
# (gzip, as piuparts reads it), made anew in each run. Another architecture's maintainer
# scripts run under qemu-user. Or a chroot of another architecture, made as [<base>] from the
# archive lines of [<lines' architecture>].
# <base> (the architecture's folder's base.tar.gz) from the archive lines of <lines' arch>.
make_base() {
  local suite=$1 a=$2 dir
  dir=$(dir_of "$suite" "$a")
  local base=${3:-$dir/chroot/base.tar.gz}
  mkdir -p "${base%/*}"
  rm -f "$base"
  local opts
  mapfile -t opts < <(aptopts_of "$suite")
  local lines
  if [ "${4:-$a}" = "$arch" ]; then
    mapfile -t lines < <(sources_of "$suite")
  else
    mapfile -t lines < <(sources_for "$suite" "${4:-$a}")
  fi
  mmdebstrap --variant=minbase --architectures="$a" "${opts[@]}" "$suite" "$base" "${lines[@]}"
}

# Builds the source package with sbuild, as the archive's build daemons do: in a chroot that
# sbuild unpacks from the release's base into a user namespace of its own, with
# build-essential and the declared build dependencies (for the build profiles <profiles>)
# resolved and installed by sbuild, then dpkg-buildpackage as the unprivileged <user>,
# without a network, in <path> (sbuild's own /build/zhuklony-XXXXXX/... when empty), with
# TZ=<zone>; a build profile (nocheck) comes with the build option of its name, as Debian's
# build profiles ask. With <binnmu> set, a binNMU of that number. For a <host> architecture
# other than this machine's, a cross-build from the release's chroot of this machine (the
# cross profile, the host's build dependencies as that architecture declares them), whose
# tests run the host's programs, which qemu-user runs here. The binary packages, the
# .changes and the .buildinfo land in <results>.
sbuild_in() {
  local suite=$1 label=$2 results=$3 path=$4 user=$5 zone=$6 profiles=$7 binnmu=$8 host=${9:-$arch}
  local chroot=${10:-$out/$suite/chroot/base.tar.gz}
  mkdir -p "$results"
  rm -f "$results"/*.deb "$results"/*.changes "$results"/*.buildinfo
  # What sbuild offers no option for: the build's user and time zone. Lintian runs as a step
  # of its own.
  local config=$out/$suite/chroot/sbuild-${results##*/}.conf
  cat >"$config" <<CONF
\$build_user = '$user';
\$build_environment = { 'TZ' => '$zone' };
1;
CONF
  local nmu=()
  if [ -n "$binnmu" ]; then
    # The entry a build daemon's binNMU adds, in the maintainer's name (the changelog's).
    nmu=(--make-binNMU="Rebuild on $suite." --binNMU="$binnmu"
         --maintainer="$(dpkg-parsechangelog -l "$changelog" -S Maintainer)")
  fi
  local machine=(--arch="$arch" --arch-all) options=$profiles
  if [ "$host" != "$arch" ]; then
    # sbuild leaves a cross-build's tests out unless the profiles are named.
    machine=(--build="$arch" --host="$host" --no-arch-all)
    profiles=cross${profiles:+,$profiles}
    options="crossbuildcanrunhostbinaries${options:+ $options}"
  fi
  # Builds take turns, below the tests' priority: one at a time for every six cores (one on
  # two cores), each in the first slot that is free.
  (
    local asked=$SECONDS slot
    while :; do
      for ((slot = 0; slot < build_slots; slot++)); do
        exec 9>"$out/.build-slot-$slot"
        if flock -n 9; then break 2; fi
        exec 9>&-
      done
      sleep 1
    done
    echo "waited $((SECONDS - asked)) s for the other builds"
    echo "$(label_of "$suite" "$host") ${label}-wait $((SECONDS - asked))" >>"$times"
    cd "$results"
    SBUILD_CONFIG=$config DEB_BUILD_OPTIONS=$options nice -n 10 \
      sbuild --chroot-mode=unshare --chroot="$chroot" --dist="$target" \
        "${machine[@]}" --no-source --arch-any --no-run-lintian --nolog \
        --jobs="$jobs" ${path:+--build-path="$path"} ${profiles:+--profiles="$profiles"} \
        "${nmu[@]}" "$out/source/zhuklony_$version.dsc"
  )
  ls "$results"
  # sbuild ends well when the build dependencies cannot be installed too.
  compgen -G "$results/zhuklony_*_$host.deb" >/dev/null || { echo "sbuild made no package"; return 1; }
}

# The version a release's packages have: the changelog's, or its binNMU.
version_of() {
  if [ "$1" = "$binnmu_suite" ]; then echo "$version+b1"; else echo "$version"; fi
}

make_build() {
  local suite=$1 a=$2 binnmu=""
  [ "$suite" = "$binnmu_suite" ] && binnmu=1
  sbuild_in "$suite" build "$(dir_of "$suite" "$a")" "" sbuild UTC0 "" "$binnmu" "$a" ${3:+"$3"}
}

# The release's own lintian, in a chroot of that release made for it, on the source package
# and the build's .changes. Every tag, the informational and pedantic ones too, is shown;
# an error, warning or informational tag fails the step unless it is overridden in debian/
# or one this source cannot avoid on that release (tolerated_of). The overrides lintian used
# are shown.
run_lintian() {
  local suite=$1 a=$2 pkgversion changes dir
  pkgversion=$(version_of "$suite")
  changes=zhuklony_${pkgversion#*:}_$a.changes
  dir=$(dir_of "$suite" "$a")
  local work=$dir/lintian
  rm -rf "$work"
  mkdir -p "$work/in"
  cp "$out/source/"* "$dir/"*.deb "$dir/"*.changes "$dir/"*.buildinfo "$work/in/"
  # The packages are named as well as the .changes: lintian passes over those of a binNMU's
  # .changes (whose Source field carries the source's version) without a word.
  local debs
  debs=$(cd "$work/in" && ls ./*.deb ./*.buildinfo | tr '\n' ' ')
  cat >"$work/hook" <<HOOK
set -e
cp -r '$work/in' "\$1/lintian"
status=0
chroot "\$1" sh -c 'cd /lintian && lintian --version &&
  lintian -I --pedantic --display-experimental --show-overrides --fail-on error,warning,info \
    $changes $debs zhuklony_${version#*:}.dsc' >'$work/lintian.log' 2>&1 || status=\$?
echo "\$status" >'$work/status'
HOOK
  local opts lines
  mapfile -t opts < <(aptopts_of "$suite")
  mapfile -t lines < <(sources_of "$suite")
  mmdebstrap -q --variant=apt --include=lintian "${opts[@]}" \
    --customize-hook="sh '$work/hook' \"\$1\"" "$suite" /dev/null "${lines[@]}"
  cat "$work/lintian.log"
  local status tolerated failing
  status=$(cat "$work/status")
  tolerated=$(tolerated_of "$suite" | paste -sd'|')
  failing=$(grep -E '^[EWI]: ' "$work/lintian.log" || true)
  if [ -n "$tolerated" ]; then
    failing=$(grep -vE "^[EWI]: [^:]+: ($tolerated)( |$)" <<<"$failing" || true)
    grep -E "^[EWI]: [^:]+: ($tolerated)( |$)" "$work/lintian.log" |
      sed "s/^/tolerated on $suite: /" || true
  fi
  # 2: tags lintian was told to fail on; anything else but 0 is lintian's own failure.
  if [ "$status" != 0 ] && [ "$status" != 2 ]; then
    echo "lintian ended with status $status"
    return 1
  fi
  if [ -n "$failing" ]; then
    echo "lintian: tags not overridden:"
    printf '%s\n' "$failing"
    return 1
  fi
}

run_piuparts() {
  local suite=$1 a=$2 pkgversion ignores dir
  pkgversion=$(version_of "$suite")
  dir=$(dir_of "$suite" "$a")
  mapfile -t ignores < <(piuparts_ignores_of "$suite")
  # The base chroot's sources are the release's; piuparts keeps them.
  piuparts --basetgz="$dir/chroot/base.tar.gz" --keep-sources-list --arch="$a" \
    --distribution="$suite" --tmpdir="$dir/chroot" "${ignores[@]}" \
    "$dir/zhuklony_${pkgversion#*:}_$a.deb"
}

run_autopkgtest() {
  local suite=$1 a=$2 pkgversion dir
  pkgversion=$(version_of "$suite")
  dir=$(dir_of "$suite" "$a")
  rm -rf "$dir/autopkgtest"
  local only=() label entry names t
  label=$(label_of "$suite" "$a")
  for entry in ${TESTS:-}; do
    [ "${entry%%:*}" = "$label" ] || continue
    names=${entry#*:}
    for t in ${names//,/ }; do only+=(--test-name="$t"); done
  done
  # The tests of the source package, on the package this release built (-B: not a build of
  # its own), in a testbed of the package's architecture. The base chroot holds no package
  # lists: --apt-upgrade updates them first.
  autopkgtest --apt-upgrade -B "${only[@]}" --output-dir="$dir/autopkgtest" \
    "$dir/zhuklony_${pkgversion#*:}_$a.deb" "$out/source/zhuklony_${version#*:}.dsc" \
    -- unshare --release="$suite" --arch="$a" --tarball="$dir/chroot/base.tar.gz"
}

run_reproducible() {
  local suite=$1
  # The first build ran in sbuild's /build/zhuklony-XXXXXX, as "sbuild", in UTC, with its
  # tests; this one elsewhere, as another user, 14 hours east, under the nocheck profile,
  # without the tests and their build dependencies, which must leave nothing in the
  # packages. (The umask is dpkg-buildpackage's own, 0022, in every build sbuild makes.)
  sbuild_in "$suite" reproducible "$out/$suite/rebuild" "/srv/elsewhere/deeper/zhuklony-$upstream" \
    maker EAST-14 nocheck ""
  local differ=0
  for first in "$out/$suite/"*.deb; do
    local second=$out/$suite/rebuild/${first##*/}
    sha256sum "$first" "$second" || { differ=1; continue; }
    if cmp -s "$first" "$second"; then
      echo "the same bytes: ${first##*/}"
    else
      echo "${first##*/}: the two builds differ"
      diffoscope --text - --max-text-report-size 200000 "$first" "$second" || true
      differ=1
    fi
  done
  [ "$(ls "$out/$suite/rebuild/"*.deb | wc -l)" = "$(ls "$out/$suite/"*.deb | wc -l)" ] || differ=1
  return "$differ"
}

# Whether a step runs [for an architecture].
wants() {
  local s
  if [ -n "${2:-}" ] && [ -n "${steps_of[$2]:-}" ]; then
    case ,${steps_of[$2]}, in *,$1,*) ;; *) return 1 ;; esac
  fi
  for s in "${steps[@]}"; do [ "$s" = "$1" ] && return 0; done
  return 1
}
for s in "${steps[@]}"; do
  case $s in
    source | build | lintian | piuparts | autopkgtest | reproducible) ;;
    *) echo "debian.sh: no step $s" >&2; exit 2 ;;
  esac
done

# The tests of one release's build for one architecture, side by side.
checks() {
  local suite=$1 a=$2 label logs
  label=$(label_of "$suite" "$a")
  logs=$(dir_of "$suite" "$a")/logs
  local pids=() failed=0
  if wants lintian "$a"; then step "$label" lintian "$logs/lintian.log" run_lintian "$suite" "$a" & pids+=($!); fi
  if wants piuparts "$a"; then step "$label" piuparts "$logs/piuparts.log" run_piuparts "$suite" "$a" & pids+=($!); fi
  if wants autopkgtest "$a"; then step "$label" autopkgtest "$logs/autopkgtest.log" run_autopkgtest "$suite" "$a" & pids+=($!); fi
  if wants reproducible && [ "$suite" = "$reproducible_suite" ] && [ "$a" = "$arch" ]; then
    step "$label" reproducible "$logs/reproducible.log" run_reproducible "$suite" & pids+=($!)
  fi
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  return "$failed"
}

# One release for another architecture, once the release's chroot of this machine is made:
# its cross-build, the base of that architecture that its tests start from, and the tests.
# First, whether this machine runs that architecture's programs at all.
other_arch() {
  local suite=$1 a=$2 label logs why
  label=$(label_of "$suite" "$a")
  logs=$(dir_of "$suite" "$a")/logs
  mkdir -p "$logs"
  if ! why=$(arch-test "$a" 2>&1); then
    echo "=== $label: SKIPPED, this machine does not run $a programs: $(echo $why)"
    echo "$label skipped -" >>"$times"
    return 0
  fi
  local lines
  lines=$(sources_for "$suite" "$a")
  if [ "$(head -1 <<<"$lines")" != "$(sources_of "$suite" | head -1)" ]; then
    echo "=== $label: SKIPPED, the release's archive has no $a"
    echo "$label skipped -" >>"$times"
    return 0
  fi
  local base=() failed=0
  if wants piuparts "$a" || wants autopkgtest "$a"; then
    step "$label" base "$logs/base.log" make_base "$suite" "$a" & base=($!)
  fi
  # Where the architecture's archive lines are fewer than the release's, the cross-build's
  # chroot of this machine has those lines only, so that the packages of both match.
  local chroot=""
  if [ "$lines" != "$(sources_of "$suite")" ]; then
    chroot=$(dir_of "$suite" "$a")/chroot/cross-base.tar.gz
    echo "=== $label: from $(wc -l <<<"$lines") of the release's archive lines: $(cut -d' ' -f3 <<<"$lines" | paste -sd' ')"
    step "$label" cross-base "$logs/cross-base.log" make_base "$suite" "$arch" "$chroot" "$a" || failed=1
  fi
  if wants build "$a" && [ $failed = 0 ]; then
    step "$label" build "$logs/build.log" make_build "$suite" "$a" "$chroot" || failed=1
  fi
  for p in "${base[@]}"; do wait "$p" || failed=1; done
  if [ $failed = 0 ]; then checks "$suite" "$a" || failed=1; fi
  echo "$label all $((SECONDS - start))" >>"$times"
  return "$failed"
}

# One release from its base to its tests, and then its other architectures beside it.
release() {
  local suite=$1 logs=$out/$1/logs
  mkdir -p "$logs"
  local base_needed=no
  for s in build piuparts autopkgtest reproducible; do wants "$s" && base_needed=yes; done
  if [ $base_needed = yes ] || [ ${#foreign[@]} -gt 0 ]; then
    step "$suite" base "$logs/base.log" make_base "$suite" "$arch" || return 1
  fi
  local others=() failed=0
  for a in "${foreign[@]}"; do other_arch "$suite" "$a" & others+=($!); done
  if wants build; then step "$suite" build "$logs/build.log" make_build "$suite" "$arch" || failed=1; fi
  if [ $failed = 0 ]; then checks "$suite" "$arch" || failed=1; fi
  echo "$suite all $((SECONDS - start))" >>"$times"
  for p in "${others[@]}"; do wait "$p" || failed=1; done
  return "$failed"
}

start=$SECONDS
status=0
if wants source; then
  mkdir -p "$out/logs"
  step - source "$out/logs/source.log" make_source || exit 1
fi
declare -A pid_of
for suite in "${suites[@]}"; do
  release "$suite" &
  pid_of[$suite]=$!
done
for suite in "${suites[@]}"; do
  if ! wait "${pid_of[$suite]}"; then status=1; fi
done
total=$((SECONDS - start))

echo "=== times (s, a step's as time/processor time); a build's includes its wait for the others (-wait); \"done at\": the release's last step's end, from the start:"
for suite in - "${suites[@]}"; do
  for label in "$suite" "${foreign[@]/#/$suite/}"; do
    row=$(awk -v s="$label" '$1 == s && $2 != "all" { printf "  %s %s", $2, $3 }' "$times")
    done_at=$(awk -v s="$label" '$1 == s && $2 == "all" { print $3 }' "$times")
    if [ -n "$row" ]; then echo "  ${label#-}${row}${done_at:+  (done at $done_at)}"; fi
    [ "$suite" != - ] || break
  done
done
echo "  total: $total"
exit "$status"
