#!/bin/sh
# The program's hardening as this release's hardening-check sees it, judged against what this
# release's own flags give: a small program built here with dpkg-buildflags, with every
# hardening feature as debian/rules asks for it, is the measure. Every property it has, the
# game's program must have too; what the release's flags cannot give there (control-flow
# protection on Debian 12, whose C library's start files carry no mark; branch protection,
# which Debian 13's hardening-check looks for and Debian 13's own programs lack too) is
# shown, not asked for.
#   hardening.sh <c++ compiler> <program>
set -eu
compiler=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/measure.cpp" <<'CPP'
#include <cstdio>
#include <cstring>
// A fortifiable copy into a buffer of known size, and a call through the PLT.
int main(int argc, char** argv) {
  char buffer[64];
  std::strcpy(buffer, argc > 1 ? argv[1] : "");
  std::printf("%s\n", buffer);
  return 0;
}
CPP
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# shellcheck disable=SC2046 # the flags are words
"$compiler" $(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) \
    $(dpkg-buildflags --get LDFLAGS) -o "$work/measure" "$work/measure.cpp"
# "Property: yes/no/unknown, remark", one line per property, the file's line left out.
properties() {
    hardening-check "$1" | sed -n 's/^ \([^:]*\): *\([a-z]*\).*/\1=\2/p'
}
properties "$work/measure" >"$work/measure.txt"
properties "$program" >"$work/program.txt"
[ -s "$work/measure.txt" ] || { echo "hardening-check judged nothing"; exit 1; }
status=0
while IFS='=' read -r property measure; do
    ours=$(sed -n "s/^$property=//p" "$work/program.txt")
    printf '%-34s %-8s (with this release'"'"'s flags: %s)\n' "$property:" "${ours:-missing}" "$measure"
    if [ "$measure" = yes ] && [ "$ours" != yes ]; then status=1; fi
done <"$work/measure.txt"
[ "$status" -eq 0 ] || echo "the program lacks what this release's flags give"
exit "$status"
