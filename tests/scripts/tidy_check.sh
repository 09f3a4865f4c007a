#!/usr/bin/env bash
# src/ passes the checks of the repository's .clang-tidy: clang-tidy runs over
# every source file of src/ in the build's compile_commands.json, jobs at a
# time, and any finding fails the check with the finding shown.
#   tidy_check.sh <run-clang-tidy> <clang-tidy> <build dir> <source dir> <jobs>
set -uo pipefail
runner="$1"
tidy="$2"
build="$3"
root="$(cd "$4" && pwd)"
jobs="$5"
for tool in "$runner" "$tidy"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "clang-tidy 14 (run-clang-tidy and clang-tidy) is needed for the lint: install clang-tidy-14" \
      "(scripts/morvex.sh test does)." >&2
    exit 1
  fi
done
if [ ! -f "$build/compile_commands.json" ]; then
  echo "No $build/compile_commands.json: configure the build with CMake (it asks for one)." >&2
  exit 1
fi
# The compile database names each file by its absolute path; the build's own
# generated sources are left out by anchoring at the source tree's src/.
pattern="^$(printf '%s' "$root/src/" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
count="$(grep -c "\"file\": \"$root/src/" "$build/compile_commands.json" || true)"
if [ "${count:-0}" -eq 0 ]; then
  echo "The compile database names no source file of $root/src." >&2
  exit 1
fi
binary="$(command -v "$tidy")"
output="$("$runner" -quiet -p "$build" -j "$jobs" -clang-tidy-binary "$binary" "$pattern" 2>&1)"
status=$?
# run-clang-tidy always asks for colours; the log is read as plain text.
output="$(printf '%s\n' "$output" | sed 's/\x1b\[[0-9;]*m//g')"
# A header's finding is told by every file that includes it: each is counted once.
findings="$(printf '%s\n' "$output" | grep -E ': (warning|error): ' | sort -u)"
if [ $status -ne 0 ] || [ -n "$findings" ]; then
  # The findings with their context, without the command line of each file
  # and the counts of what the filters left out.
  printf '%s\n' "$output" | grep -v -F "$binary " |
    grep -v -E '^([0-9]+ warnings?( and [0-9]+ errors?)? generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy)' >&2
  echo "clang-tidy: $(printf '%s' "$findings" | grep -c . || true) finding(s) in src/ (see above); fix them or, for" \
    "a check that does not fit the tree, leave it out in .clang-tidy with the reason." >&2
  exit 1
fi
echo "clang-tidy: no finding in the $count source files of src/."
