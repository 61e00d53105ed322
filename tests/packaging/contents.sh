#!/bin/sh
# Lists the files of the package that are not the game's own: the command, the program,
# its tank bitmaps, the desktop entry, the theme icons, the metainfo, the manual page, the
# documentation folder and lintian's overrides. Any such file, or an empty listing, fails.
#   contents.sh <package.deb> <application id>
set -eu
deb=$1
id=$(printf '%s' "$2" | sed 's/\./\\./g')
listing=$(dpkg-deb -c "$deb")
files=$(printf '%s\n' "$listing" | awk '$1 !~ /^d/ { print $6 }')
if [ -z "$files" ]; then
    echo "no files in $deb"
    exit 1
fi
own="\./usr/games/zhuklony
\./usr/lib/games/zhuklony/zhuklony
\./usr/share/games/zhuklony/[^/]+\.bmp
\./usr/share/applications/$id\.desktop
\./usr/share/icons/hicolor/[0-9]+x[0-9]+/apps/$id\.png
\./usr/share/metainfo/$id\.metainfo\.xml
\./usr/share/man/man6/zhuklony\.6\.gz
\./usr/share/doc/zhuklony/[^/]+
\./usr/share/lintian/overrides/zhuklony"
foreign=$(printf '%s\n' "$files" | grep -vxE "$own" || true)
if [ -n "$foreign" ]; then
    echo "files that are not the game's own:"
    printf '%s\n' "$foreign"
    exit 1
fi
printf '%s\n' "$files" | wc -l | sed 's/$/ files, all the game'"'"'s own/'
