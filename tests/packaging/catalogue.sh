#!/bin/sh
# Composes the software catalogue from an installed tree, offline, as a distribution does
# for its software centres, and fails on any error or warning the composer reports. The
# catalogue must name the game with its icon (rendered into the catalogue's icon cache)
# and with its desktop entry.
#   catalogue.sh <installed root> <output folder> <application id>
set -eu
root=$1
out=$2
id=$3
rm -rf "$out"
mkdir -p "$out"
status=0
report=$(cd "$out" && appstreamcli compose --no-net --no-color --print-report=full \
    --origin=zhuklony --result-root="$out/result" --hints-dir="$out/hints" "$root" 2>&1) ||
    status=$?
printf '%s\n' "$report"
if [ "$status" -ne 0 ]; then
    echo "appstreamcli compose ended with status $status"
    exit 1
fi
if printf '%s\n' "$report" | grep -E '^ *(.\[[0-9;]*m)?[EW]: ' >/dev/null; then
    echo "appstreamcli compose reported errors or warnings"
    exit 1
fi

catalogue=$out/result/usr/share/swcatalog/xml/zhuklony.xml.gz
xml=$(zcat "$catalogue")
for expected in \
    "<id>$id</id>" \
    "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "<icon type=\"cached\" width=\"64\" height=\"64\">$id.png</icon>"; do
    if ! printf '%s\n' "$xml" | grep -F -- "$expected" >/dev/null; then
        echo "the catalogue lacks $expected:"
        printf '%s\n' "$xml"
        exit 1
    fi
done
icon=$out/result/usr/share/swcatalog/icons/zhuklony/64x64/$id.png
if [ ! -s "$icon" ]; then
    echo "no icon rendered at $icon"
    exit 1
fi
printf '%s\n' "$xml" | grep -E '<(id|name|summary|launchable|icon)[ >]'
