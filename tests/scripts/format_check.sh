#!/usr/bin/env bash
# Every C++ file of the tree keeps the style .clang-format describes. The
# style was tuned with clang-format 14, whose layout differs in places from
# other versions', so another version (or none) fails the check with what to
# install rather than judge the tree by its own style.
#   format_check.sh <clang-format> <source dir>
set -euo pipefail
tool="$1"
root="$2"
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "clang-format 14 is needed for the style check: install clang-format-14 (scripts/morvex.sh test does)." >&2
  exit 1
fi
version="$("$tool" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')"
if [ "$version" != "14" ]; then
  echo "$tool is clang-format $version; the style is set for 14: install clang-format-14 (scripts/morvex.sh test does)." >&2
  exit 1
fi
cd "$root"
# Every C++ file, wherever it lies, but in build trees and Git's own folder.
mapfile -t files < <(find . -type d \( -name .git -o -name 'build*' -o -name '*_autogen' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "No C++ file found under $root." >&2
  exit 1
fi
# One call for the whole tree; its complaints name each file out of style.
if ! report="$("$tool" --dry-run --Werror "${files[@]}" 2>&1)"; then
  printf 'Not in the tree'"'"'s style (clang-format -i FILE puts it right):\n' >&2
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/  \1/p' | sort -u >&2
  exit 1
fi
echo "${#files[@]} files in the tree's style."
