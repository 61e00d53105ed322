#!/usr/bin/env bash
# Builds Qt for another platform from Debian 13's own qt6-base source, the version of the
# host Qt installed here (Qt's cross-builds run the host's tools), and prints the folder it
# is installed in. Built once per machine and kept outside the checkout, in
# ${ZHUKLONY_CACHE:-~/.cache/zhuklony}/qt-<platform>-<key>, the key a digest of the
# qt6-base version, the compiler's package version and the options below: a changed key
# builds anew. The build runs in a scratch folder beside the cache and is renamed into place
# only when installed whole, so an interrupted one leaves nothing that looks finished.
#
#   bash scripts/qt.sh windows   MinGW-w64, shared, for the x86_64-w64-mingw32 cross-build
#   bash scripts/qt.sh wasm      Emscripten, static, single-threaded, for the browser page
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
platform=${1:?usage: $0 windows|wasm}
cache=${ZHUKLONY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zhuklony}
jobs=${JOBS:-$(nproc)}

# What every platform leaves out: the game needs Core, Gui and Widgets (and QtTest for the
# widget tests that run under Wine).
common=(
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
)
case $platform in
  windows)
    compiler=g++-mingw-w64-x86-64-posix
    options=(
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
      -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
      # Debian's tarball has no src/3rdparty/wintab
      -DFEATURE_tabletevent=OFF
      # no OpenGL: the window paints with the raster engine (direct2d stays: without it Qt
      # 6.8's font database does not compile)
      -DFEATURE_opengl=OFF -DINPUT_opengl=no
    )
    ;;
  wasm)
    compiler=emscripten
    export EMSDK=/usr/share/emscripten
    options=(
      -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
      -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release
      -DFEATURE_thread=OFF -DFEATURE_testlib=OFF
      # The page's size is mostly Qt's code: optimised for size (clang's -Oz) it is a fifth
      # smaller, and the first frame comes no later.
      -DFEATURE_optimize_size=ON
    )
    ;;
  *) echo "qt.sh: no such platform: $platform (windows, wasm)" >&2; exit 2 ;;
esac

qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null) ||
  { echo "qt.sh: qt6-base-dev is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
compiler_version=$(dpkg-query -W -f='${Version}' "$compiler" 2>/dev/null) ||
  { echo "qt.sh: $compiler is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
key=$(printf '%s\n' "$platform" "$qt_version" "$compiler_version" "${common[@]}" "${options[@]}" |
  sed "s|$root|<checkout>|g" | sha256sum | cut -c1-16)
prefix=$cache/qt-$platform-$key
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/qt-$platform.lock"
flock 9
# Another run may have built it while this one waited.
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"
  exit 0
fi
work=$(mktemp -d "$cache/.building-qt-$platform.XXXXXX")
trap 'rm -rf "$work"' EXIT
start=$SECONDS
echo "qt.sh: building Qt $qt_version for $platform with $compiler $compiler_version (key $key)" >&2

# The source of exactly the installed host Qt, from this release's archive, through a
# private apt list so that the machine's sources need no deb-src line.
. /etc/os-release
mkdir -p "$work/apt/lists/partial" "$work/src"
grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
  sed 's/^deb /deb-src /' >"$work/apt/sources.list" || true
for f in /etc/apt/sources.list.d/*.sources; do
  [ -e "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/$(basename "$f")"
done
apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt"
  -o Dir::State::Lists="$work/apt/lists" -o Debug::NoLocking=1)
apt-get "${apt_private[@]}" update -qq >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log" >&2; exit 1; }
(cd "$work/src" && apt-get "${apt_private[@]}" source -qq "qt6-base=$qt_version" >>"$work/apt.log" 2>&1) ||
  { cat "$work/apt.log" >&2; exit 1; }
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')

# A failed step's log is kept beside the cache, where the scratch folder is not.
failed() {
  cp "$work/$1.log" "$cache/qt-$platform.failed.log"
  echo "qt.sh: the $1 step failed; its log: $cache/qt-$platform.failed.log" >&2
  exit 1
}
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$work/prefix" \
  "${common[@]}" "${options[@]}" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; failed configure; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
  { grep -A30 -m1 '^FAILED' "$work/build.log" >&2; failed build; }
cmake --install "$work/build" >"$work/install.log" 2>&1 ||
  { tail -30 "$work/install.log" >&2; failed install; }
mv -T "$work/prefix" "$prefix"
rm -f "$cache/qt-$platform.failed.log"
echo "qt.sh: Qt for $platform built in $((SECONDS - start)) s" >&2
echo "$prefix"
