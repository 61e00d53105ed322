#!/bin/sh
# Runs a command in an X server of its own, on a display number the server picks, and ends
# the server after it; the command's exit status is the script's.
set -u
number=$(mktemp)
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp -noreset 9>"$number" 2>/dev/null &
server=$!
tries=0
while [ ! -s "$number" ] && [ $tries -lt 100 ]; do sleep 0.05; tries=$((tries + 1)); done
display=$(cat "$number")
rm -f "$number"
[ -n "$display" ] || { echo "in_xvfb: Xvfb did not start" >&2; kill "$server" 2>/dev/null; exit 1; }
status=0
DISPLAY=:$display "$@" || status=$?
kill "$server"
wait "$server" 2>/dev/null
exit "$status"
