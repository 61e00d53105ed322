#!/usr/bin/env bash
# Builds the package a second time from the same source, as another builder would: from a
# copy in another folder, in another time zone, with another umask, the release tree where
# package.sh puts it by default. Both packages must have the same bytes; where they do not,
# diffoscope shows what differs.
#   reproducible.sh <first package> <scratch folder> [cmake options...]
# The first package is the packaging tests' (scripts/package.sh in this environment).
set -euo pipefail
first=$1
scratch=$2
shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -f "$first" ] || { echo "no first package: $first" >&2; exit 1; }

# The source as it stands, uncommitted changes too: every file git tracks or would track.
rm -rf "$scratch"
mkdir -p "$scratch/source"
files=()
while IFS= read -r -d '' file; do
  if [ -e "$root/$file" ] || [ -L "$root/$file" ]; then files+=("$file"); fi
done < <(git -C "$root" ls-files -z -co --exclude-standard)
tar -C "$root" -cf - -- "${files[@]}" | tar -C "$scratch/source" -xf -

# The copy has no history: it is dated by the commit's time, as a builder of a source
# archive is told it, unless this run was given a date of its own.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
# Another offset from UTC than this one (UTC, or 14 hours east of it), another umask.
if [ "$(date +%z)" = "+1400" ]; then zone=UTC0; else zone=EAST-14; fi
if [ "$(umask)" = 0022 ]; then mask=0002; else mask=0022; fi
echo "first:  $(date +%z) umask $(umask), $first"
echo "second: $(TZ=$zone date +%z) umask $mask, $scratch/source/build-package"
(umask "$mask" && TZ=$zone bash "$scratch/source/scripts/package.sh" "" "$@") \
  >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }
second=$scratch/source/build-package/$(basename "$first")

sha256sum "$first" "$second"
if cmp -s "$first" "$second"; then
  rm -rf "$scratch"
  exit 0
fi
echo "the two builds differ:"
diffoscope --text - --max-text-report-size 200000 "$first" "$second" || true
exit 1
