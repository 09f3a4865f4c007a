#!/usr/bin/env bash
# The tree keeps the style .clang-format describes. It was tuned with
# clang-format 14, whose layout differs in places from other versions', so
# another version skips the check (exit 77) rather than ask for its own style.
#   format_check.sh <clang-format> <source dir>
set -euo pipefail
tool="$1"
root="$2"
version="$("$tool" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')"
if [ "$version" != "14" ]; then
  echo "clang-format $version is not the version the style was set for (14); not checked."
  exit 77
fi
cd "$root"
mapfile -t files < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
# One call for the whole tree; its complaints name each file out of style.
if ! report="$("$tool" --dry-run --Werror "${files[@]}" 2>&1)"; then
  printf 'Not in the tree'"'"'s style (clang-format -i FILE puts it right):\n' >&2
  printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/  \1/p' | sort -u >&2
  exit 1
fi
echo "${#files[@]} files in the tree's style."
