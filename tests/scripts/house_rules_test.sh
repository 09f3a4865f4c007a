#!/usr/bin/env bash
# The style check and the lint on small trees that carry the repository's
# .clang-format and .clang-tidy: each passes a clean tree and fails, naming
# the file, on one with a fault; neither passes when its tool is missing.
#   tests/scripts/house_rules_test.sh <source folder> <clang-format> <run-clang-tidy> <clang-tidy>
set -uo pipefail

source_dir="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
format="${2:-clang-format-14}"
runner="${3:-run-clang-tidy-14}"
tidy="${4:-clang-tidy-14}"
source "$source_dir/tests/scripts/checks.sh"
scripts="$source_dir/tests/scripts"

tree() { # name: a tree with the repository's style files and one source file
  local root="$scratch/$1"
  mkdir -p "$root/src" "$root/build"
  cp "$source_dir/.clang-format" "$source_dir/.clang-tidy" "$root/"
  printf '[{"directory": "%s", "file": "%s", "command": "c++ -std=c++20 -c %s -o %s"}]\n' \
    "$root" "$root/src/file.cpp" "$root/src/file.cpp" "$root/build/file.o" >"$root/build/compile_commands.json"
  echo "$root"
}

clean="$(tree clean)"
cat >"$clean/src/file.cpp" <<'CODE'
#include <string>

struct Base {
    virtual ~Base() = default;
    virtual int size(const std::string& text) const { return int(text.size()); }
};

struct Derived : Base {
    int size(const std::string& text) const override { return int(text.size()) + 1; }
};
CODE

# Out of style: the body on the signature's line is spread over three.
unformatted="$(tree unformatted)"
cp "$clean/src/file.cpp" "$unformatted/src/file.cpp"
printf 'int twice(int value)\n{\n    return value * 2;\n}\nint thrice(int value) {\n  return value*3; }\n' \
  >>"$unformatted/src/file.cpp"

# A finding of modernize-use-override and one of performance-unnecessary-value-param.
finding="$(tree finding)"
sed 's/    int size\(.*\) override {/    virtual int size\1 {/' "$clean/src/file.cpp" >"$finding/src/file.cpp"
printf '\nint length(std::string text)\n{\n    return int(text.size());\n}\n' >>"$finding/src/file.cpp"

bash "$scripts/format_check.sh" "$format" "$clean" >"$scratch/out" 2>&1
check "the style check passes a tree in style" test $? -eq 0
bash "$scripts/format_check.sh" "$format" "$unformatted" >"$scratch/out" 2>&1
check "the style check fails a file out of style" test $? -eq 1
check "the style check names the file" grep -q "^  src/file.cpp" "$scratch/out"
bash "$scripts/format_check.sh" "$scratch/no-such-clang-format" "$clean" >"$scratch/out" 2>&1
check "the style check fails without clang-format" test $? -eq 1
check "the style check says what to install" grep -q "install clang-format-14" "$scratch/out"

bash "$scripts/tidy_check.sh" "$runner" "$tidy" "$clean/build" "$clean" 2 >"$scratch/out" 2>&1
check "the lint passes a clean tree" test $? -eq 0
bash "$scripts/tidy_check.sh" "$runner" "$tidy" "$finding/build" "$finding" 2 >"$scratch/out" 2>&1
check "the lint fails on findings" test $? -eq 1
check "the lint shows each finding" \
  test "$(grep -c -E 'src/file.cpp:[0-9]+:[0-9]+: warning: .*\[(modernize-use-override|performance-unnecessary-value-param)\]' "$scratch/out")" -eq 2
bash "$scripts/tidy_check.sh" "$scratch/no-such-run-clang-tidy" "$tidy" "$clean/build" "$clean" 2 >"$scratch/out" 2>&1
check "the lint fails without clang-tidy" test $? -eq 1
rm "$clean/build/compile_commands.json"
bash "$scripts/tidy_check.sh" "$runner" "$tidy" "$clean/build" "$clean" 2 >"$scratch/out" 2>&1
check "the lint fails without a compile database" test $? -eq 1

finish
