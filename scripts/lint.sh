#!/usr/bin/env bash
# The two gates every change passes: clang-format finds nothing to change in any tracked C++
# file, and clang-tidy (the checks of the root .clang-tidy, warnings as errors) finds nothing
# in the program's own code and its benchmarks (bench/.clang-tidy leaves one check out there).
# Either failing fails the run; both always run, each timed.
#
#   bash scripts/lint.sh [build-folder]   the compile database of that tree (default: build)
#   LINT_FOLDERS="game vcl"               clang-tidy over these folders only
#   LINT_JOBS=N                           clang-tidy processes at once (default: nproc)
#   LINT_FIX=1                            apply clang-tidy's fixes (one file at a time, so a
#                                         header shared by many files is fixed once), then
#                                         clang-format every tracked C++ file in place
#
# The files come from git and the compile database, by folder: new files join by themselves.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

build=$(cd "${1:-build}" && pwd)
folders=${LINT_FOLDERS:-game vcl ui app tools bench}
jobs=${LINT_JOBS:-$(nproc)}
tidy=clang-tidy-19
format=clang-format-19
if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no compile database in $build (configure it with CMake first)" >&2
  exit 2
fi

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }
failed=()

# Every tracked C++ file.
mapfile -d '' cxx < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
start=$(now)
if [ "${LINT_FIX:-0}" = 1 ]; then
  "$format" -i -- "${cxx[@]}"
  echo "lint: clang-format rewrote what it had to in ${#cxx[@]} files ($(took "$start"))"
elif printf '%s\0' "${cxx[@]}" | xargs -0 -n 40 "$format" --dry-run --Werror --; then
  echo "lint: clang-format: ${#cxx[@]} files formatted ($(took "$start"))"
else
  echo "lint: clang-format: FAILED, run: $format -i <file> ($(took "$start"))"
  failed+=(clang-format)
fi

# The translation units of the chosen folders that git tracks; generated sources in the build
# tree are not ours to tidy. Headers are checked through them (HeaderFilterRegex).
mapfile -t units < <(
  python3 - "$build/compile_commands.json" "$folders" <<'EOF'
import json, os, subprocess, sys
db, folders = sys.argv[1], sys.argv[2].split()
tracked = set(subprocess.check_output(["git", "ls-files"], text=True).split("\n"))
seen = set()
for entry in json.load(open(db)):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]))
    if path in tracked and path.split("/")[0] in folders and path not in seen:
        seen.add(path)
        print(path)
EOF
)
if [ ${#units[@]} -eq 0 ]; then
  echo "lint: clang-tidy: no files of ($folders) in $build/compile_commands.json" >&2
  exit 2
fi

start=$(now)
# The compile database is the compiler's; a flag only GCC knows must not stop clang-tidy.
args=(-p "$build" --quiet --extra-arg=-Wno-unknown-warning-option)
if [ "${LINT_FIX:-0}" = 1 ]; then
  for unit in "${units[@]}"; do "$tidy" "${args[@]}" --fix "$unit" || true; done
  echo "lint: clang-tidy: fixes applied over ${#units[@]} files; look at git diff ($(took "$start"))"
  "$format" -i -- "${cxx[@]}"
else
  # One file's findings printed together, and only when some are ours (tidy_findings.py).
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  git ls-files > "$scratch/tracked"
  export tidy root scratch
  one() {
    local out findings
    findings="$scratch/$(printf '%s' "$1" | tr / _).yaml"
    out=$("$tidy" "${args[@]}" --export-fixes="$findings" "$1" 2>&1) && return 0
    python3 "$root/scripts/tidy_findings.py" "$findings" "$root" "$scratch/tracked" && return 0
    printf '%s\n' "$out" | grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$'
    return 1
  }
  export -f one
  args+=(--warnings-as-errors='*')
  if printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 1 bash -c "$(declare -p args); one \"\$1\"" one; then
    echo "lint: clang-tidy: ${#units[@]} files of $folders clean ($(took "$start"), $jobs at once)"
  else
    echo "lint: clang-tidy: FAILED ($(took "$start"), $jobs at once)"
    failed+=(clang-tidy)
  fi
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "lint: failed: ${failed[*]}" >&2
  exit 1
fi
