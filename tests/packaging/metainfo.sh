#!/bin/sh
# The metainfo through this release's validator (appstreamcli validate, pedantic, offline):
# no hint at all, but the one a validator older than the <developer> element gives for that
# element. Debian 12's appstreamcli (0.16) does not know it and calls it an unknown tag;
# Debian 13's (1.0) asks for it. Whether this validator knows the element is asked of the
# validator, with a probe that holds it.
#   metainfo.sh <metainfo file>
set -eu
metainfo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/probe.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<component type="generic">
  <id>org.example.probe</id>
  <name>Probe</name>
  <summary>A probe of the validator</summary>
  <metadata_license>CC0-1.0</metadata_license>
  <developer id="org.example"><name>Probe</name></developer>
</component>
XML
# The validator's hints as "tag argument" lines, read from its YAML report by a YAML parser
# (the report's layout differs between releases; 1.0 leaves it empty when it has no hint). A
# validator that failed without a hint fails the test.
hints() {
    status=0
    appstreamcli validate --no-net --pedantic --format=yaml "$1" >"$work/report" || status=$?
    python3 - "$work/report" >"$work/hints" <<'PY'
import sys
import yaml
with open(sys.argv[1], encoding="utf-8") as report:
    for document in yaml.safe_load_all(report):
        for issue in (document or {}).get("Issues") or []:
            print(issue["tag"], issue.get("hint", ""))
PY
    cat "$work/hints"
    if [ "$status" -ne 0 ] && [ ! -s "$work/hints" ]; then
        cat "$work/report" >&2
        return 1
    fi
}
appstreamcli --version
hints "$work/probe.xml" >"$work/probe"
hints "$metainfo" >"$work/ours"
excused=
if grep -qx 'unknown-tag developer' "$work/probe"; then
    excused='unknown-tag developer'
    echo "this validator does not know <developer>: its unknown-tag hint is excused"
fi
status=0
while read -r line; do
    if [ -n "$excused" ] && [ "$line" = "$excused" ]; then
        echo "excused: $line"
    else
        echo "hint: $line"
        status=1
    fi
done <"$work/ours"
[ "$status" -eq 0 ] || cat "$work/report"
exit "$status"
