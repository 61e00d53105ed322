#!/bin/sh
# The Windows deploy folder, as cmake --install makes it, moved elsewhere: it holds the
# program, stripped, with exactly the DLLs and plugin it needs, the bitmaps and the licences,
# and runs with no other DLLs at hand (no WINEPATH), from any working directory; without its
# platform plugin it fails to start with exit code 1 and one line saying so.
#   windows_deploy.sh <build dir> <scratch dir> <objdump> <version>
set -eu
build=$1 scratch=$2 objdump=$3 version=$4
run=$build/wine/run
rm -rf "$scratch"
mkdir -p "$scratch"
cmake --install "$build" --prefix "$scratch/made" >/dev/null
mv "$scratch/made" "$scratch/elsewhere"
folder=$scratch/elsewhere
fail() { echo "windows_deploy: $*" >&2; exit 1; }

expected="GPL-3 LGPL-3 LICENSE.txt Qt-NOTICE.txt Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll qwindows.dll zhuklony.exe
жуклонК1.bmp жуклонК1вд.bmp жуклонК2.bmp жуклонК2вд.bmp жуклонК3.bmp жуклонК3вд.bmp
жуклонз1.bmp жуклонз1вд.bmp жуклонз2.bmp жуклонз2вд.bmp жуклонз3.bmp жуклонз3вд.bmp"
found=$(cd "$folder" && find . -type f -printf '%f\n' | LC_ALL=C sort | tr '\n' ' ')
want=$(echo $expected | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$found" = "$want" ] || fail "the folder holds: $found; expected: $want"
[ -f "$folder/platforms/qwindows.dll" ] || fail "no platforms/qwindows.dll"
grep -q "qt6-base" "$folder/licenses/Qt/Qt-NOTICE.txt" || fail "Qt's notice names no source"

# Stripped: no symbol table, no debugging sections.
"$objdump" -h "$folder/zhuklony.exe" | grep -q '\.debug' && fail "zhuklony.exe has debugging sections"
"$objdump" -t "$folder/zhuklony.exe" | grep -q '^\[' && fail "zhuklony.exe has symbols"

cd "$scratch"
out=$(WINEPATH= "$run" "$folder/zhuklony.exe" --version 2>/dev/null) ||
  fail "--version failed with $?"
[ "$out" = "zhuklony $version" ] || fail "--version said: $out"
status=0
err=$(WINEPATH= "$run" "$folder/zhuklony.exe" --no-such-option 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "a wrong option ended with $status, not 2"
[ "$(printf '%s\n' "$err" | grep -c 'zhuklony: ')" = 1 ] || fail "a wrong option said: $err"
# A Cyrillic one is named as typed (Windows hands main() its arguments in the ANSI code page).
status=0
err=$(WINEPATH= LC_ALL=C.UTF-8 "$run" "$folder/zhuklony.exe" --неверный 2>&1 >/dev/null) || status=$?
[ "$status" = 2 ] || fail "a wrong Cyrillic option ended with $status, not 2"
printf '%s\n' "$err" | grep -q '«неверный»' || fail "a wrong Cyrillic option said: $err"

rm "$folder/platforms/qwindows.dll"
status=0
err=$(WINEPATH= "$run" "$folder/zhuklony.exe" 2>&1 >/dev/null) || status=$?
[ "$status" = 1 ] || fail "without its platform plugin the game ended with $status, not 1"
printf '%s\n' "$err" | grep -q '^zhuklony: .*«windows»' || fail "without its platform plugin it said: $err"
echo "windows_deploy: the folder holds what it should and runs from $folder"
