#!/bin/sh
# The release as Debian's own parser reads debian/changelog, against what the installed game
# gives: the --version line of its command, the metainfo's release, the manual page's title.
#   version.sh <debian/changelog> <installed prefix> <application id>
set -eu
changelog=$1
prefix=$2
id=$3
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
# The day as the entry writes it ("Thu, 17 Dec 2026 03:30:00 +0000"), in its own offset.
day=$(dpkg-parsechangelog -l "$changelog" -S Date | awk '{ print $2, $3, $4 }')
day=$(date -u -d "$day" +%F)
echo "debian/changelog: $version of $day"
status=0
check() {
    if [ "$2" != "$3" ]; then
        printf '%s: expected\n  %s\ngot\n  %s\n' "$1" "$2" "$3"
        status=1
    fi
}
check "zhuklony --version" "zhuklony $version" "$("$prefix/games/zhuklony" --version)"
check "metainfo release" "<release version=\"$version\" date=\"$day\"/>" \
    "$(grep -o '<release [^>]*>' "$prefix/share/metainfo/$id.metainfo.xml")"
check "manual page title" ".TH ZHUKLONY 6 $day \"zhuklony $version\" \"Games\"" \
    "$(grep '^\.TH ' "$prefix/share/man/man6/zhuklony.6")"
exit "$status"
