#!/usr/bin/env bash
# Makes the Wine prefix of a test run and unpacks the zip beside it, in RUN:
#   prepare.sh RUN ZIP
# The prefix: made by wineboot on an Xvfb of its own (without Mono and Gecko, which Wine
# would offer to install), set to Windows 10, and saved whole (wineserver -w).
set -euo pipefail
run=$1
zip=$2
rm -rf "$run"
mkdir -p "$run"
start=$(date +%s%N)

# The server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -nolisten tcp 3>"$run/display" >"$run/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
display=$(cat "$run/display")
[ -n "$display" ] || { echo "prepare.sh: Xvfb did not start" >&2; cat "$run/xvfb.log" >&2; exit 1; }

export DISPLAY=:$display WINEPREFIX=$run/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init >"$run/wineboot.log" 2>&1 || { cat "$run/wineboot.log" >&2; exit 1; }
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >>"$run/wineboot.log" 2>&1
wineserver -w

python3 -m zipfile -e "$zip" "$run/Мои игры"
echo "prepare.sh: the prefix and the unpacked zip in $(( ($(date +%s%N) - start) / 1000000 )) ms"
