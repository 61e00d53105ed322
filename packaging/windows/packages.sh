#!/usr/bin/env bash
# Makes the portable zip and the installer of the Windows program from its deploy folder
# (what `cmake --install` of the Windows build lays out), in OUT (default BUILD/packages):
#
#   bash packaging/windows/packages.sh [BUILD [OUT]]     BUILD: build-windows
#
# zhuklony-<version>-windows-x86_64.zip and zhuklony-<version>-setup.exe. Both are
# reproducible: their times are SOURCE_DATE_EPOCH, by default the release's day in the top
# CMakeLists.txt, and their files go in in one fixed order; the programs are stripped.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$root/build-windows}")
out=$(realpath -m "${2:-$build/packages}")
here=$root/packaging/windows

version=$(sed -n 's/^project(zhuklony VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
day=$(sed -n 's/^set(ZHUKLONY_RELEASE_DATE \([0-9-]*\))/\1/p' "$root/CMakeLists.txt")
app_id=$(sed -n 's/^set(ZHUKLONY_APP_ID \(.*\))/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] && [ -n "$day" ] && [ -n "$app_id" ] ||
  { echo "packages.sh: no version, release day or application id in CMakeLists.txt" >&2; exit 1; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(date -u -d "$day" +%s)}
export TZ=UTC LC_ALL=C.UTF-8

work=$(mktemp -d "${TMPDIR:-/tmp}/zhuklony-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
deploy=$work/deploy
cmake --install "$build" --prefix "$deploy" >"$work/install.log" ||
  { cat "$work/install.log" >&2; exit 1; }
[ -f "$deploy/zhuklony.exe" ] || { echo "packages.sh: no zhuklony.exe in the deploy folder" >&2; exit 1; }

# Stripped, with one mode, whatever the deploy folder had.
find "$deploy" -type f \( -name '*.exe' -o -name '*.dll' \) -print0 |
  xargs -0 -r x86_64-w64-mingw32-strip --strip-unneeded
find "$deploy" -type d -exec chmod 755 {} + -o -type f -exec chmod 644 {} +

mkdir -p "$out"
zip=$out/zhuklony-$version-windows-x86_64.zip
setup=$out/zhuklony-$version-setup.exe
python3 "$here/make_zip.py" "$deploy" "$zip" "zhuklony-$version" "$SOURCE_DATE_EPOCH"

# The installer's file list, in the zip's order: each folder's files after its SetOutPath;
# the uninstaller deletes those files and then the folders, the deepest first.
(
  cd "$deploy"
  find . -mindepth 1 -type d -printf '%P\n' | sort >"$work/dirs"
  find . -type f -printf '%P\n' | sort >"$work/files"
)
windows() { printf '%s' "$1" | tr / '\\'; }
{
  { echo; cat "$work/dirs"; } | while IFS= read -r dir; do
    echo "SetOutPath \"\$INSTDIR${dir:+\\$(windows "$dir")}\""
    while IFS= read -r file; do
      [ "$(dirname "$file" | sed 's/^\.$//')" = "$dir" ] || continue
      echo "File \"$deploy/$file\""
    done <"$work/files"
  done
} >"$work/files.nsh"
{
  while IFS= read -r file; do echo "Delete \"\$INSTDIR\\$(windows "$file")\""; done <"$work/files"
  sort -r "$work/dirs" | while IFS= read -r dir; do echo "RMDir \"\$INSTDIR\\$(windows "$dir")\""; done
} >"$work/unfiles.nsh"
# What the list of programs shows as the size, in KiB, from the files themselves.
size_kb=$(find "$deploy" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%d", (s + 1023) / 1024 }')

makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DVERSION4="$version.0" \
  -DAPP_ID="$app_id" -DSIZE_KB="$size_kb" -DFILES="$work" -DOUTFILE="$setup" \
  "$here/zhuklony.nsi" >"$work/makensis.log" || { cat "$work/makensis.log" >&2; exit 1; }
touch -d "@$SOURCE_DATE_EPOCH" "$zip" "$setup"
ls -l "$zip" "$setup" | awk '{ print $5, $NF }'
