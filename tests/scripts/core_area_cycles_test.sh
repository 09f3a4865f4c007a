#!/usr/bin/env bash
# core_area_cycles.py on small trees: a folder without sources, two areas
# that include each other, and areas that include one way only.
#   tests/scripts/core_area_cycles_test.sh <source folder>
set -uo pipefail

source_dir="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
source "$source_dir/tests/scripts/checks.sh"
script="$source_dir/tests/scripts/core_area_cycles.py"

area_file() { # tree, area/file, included area/file...
  local tree="$1" file="$2"
  shift 2
  mkdir -p "$tree/src/core/$(dirname "$file")"
  : >"$tree/src/core/$file"
  for included in "$@"; do
    echo "#include \"core/$included\"" >>"$tree/src/core/$file"
  done
}

mkdir -p "$scratch/empty"
python3 "$script" "$scratch/empty" >"$scratch/empty.out" 2>&1
check "a folder without sources fails" test $? -eq 1
check "a folder without sources is named" grep -q "No C++ file under $scratch/empty/src/core" "$scratch/empty.out"

area_file "$scratch/cycle" io/A.h
area_file "$scratch/cycle" net/B.cpp io/A.h
area_file "$scratch/cycle" io/C.cpp net/B.h
python3 "$script" "$scratch/cycle" >"$scratch/cycle.out" 2>&1
check "a cycle fails" test $? -eq 1
check "a cycle is named" grep -q "Include cycle between core areas: io -> net -> io" "$scratch/cycle.out"
check "each include of the cycle is named" \
  grep -q "net -> io: src/core/net/B.cpp:1 includes core/io/A.h" "$scratch/cycle.out"

area_file "$scratch/oneway" io/A.h
area_file "$scratch/oneway" net/B.cpp io/A.h
area_file "$scratch/oneway" mail/C.cpp net/B.h io/A.h
python3 "$script" "$scratch/oneway" >"$scratch/oneway.out" 2>&1
check "includes one way pass" test $? -eq 0

finish
