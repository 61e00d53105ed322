#!/bin/sh
# The release the build names (the top CMakeLists.txt's version and day) against what the
# installed game gives: the --version line of its command, the metainfo's release, the manual
# page's title; and against debian/changelog, whose top entry packages that release (its
# upstream version, as dpkg reads it, is the release's, whatever the revision, rebuild or
# backport suffix after it).
#   version.sh <version> <day> <debian/changelog> <installed prefix> <application id>
set -eu
version=$1
day=$2
changelog=$3
prefix=$4
id=$5
package=$(dpkg-parsechangelog -l "$changelog" -S Version)
# dpkg's own split: no epoch, nothing from the last hyphen on.
upstream=$(perl -MDpkg::Version -e 'print Dpkg::Version->new($ARGV[0])->version()' "$package")
echo "release $version of $day; debian/changelog: $package (upstream $upstream)"
status=0
check() {
    if [ "$2" != "$3" ]; then
        printf '%s: expected\n  %s\ngot\n  %s\n' "$1" "$2" "$3"
        status=1
    fi
}
check "debian/changelog's upstream version" "$version" "$upstream"
check "zhuklony --version" "zhuklony $version" "$("$prefix/games/zhuklony" --version)"
check "metainfo release" "<release version=\"$version\" date=\"$day\"/>" \
    "$(grep -o '<release [^>]*>' "$prefix/share/metainfo/$id.metainfo.xml")"
check "manual page title" ".TH ZHUKLONY 6 $day \"zhuklony $version\" \"Games\"" \
    "$(grep '^\.TH ' "$prefix/share/man/man6/zhuklony.6")"
exit "$status"
