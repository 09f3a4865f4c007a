#!/usr/bin/env bash
# Runs `scripts/morvex.sh run` as a new user would, in a temporary HOME, with
# stand-ins for the package query, cmake, xvfb-run and the program itself, and
# checks what the set-up leaves behind and prints.
#   tests/scripts/setup_test.sh <source folder>
set -uo pipefail

source_dir="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
passed=0
failed=0

check() { # description, command...
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what" >&2
  fi
}

# The stand-ins record how they were called.
bin="$scratch/bin"
build="$scratch/build"
calls="$scratch/calls"
mkdir -p "$bin" "$build"
cat >"$bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
printf 'install ok installed'
EOF
cat >"$bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [ "$1" = "--build" ]; then
  echo "cmake $*" >>"$CALLS"
  for i in $(seq 1 48); do echo "[ $i%] Building CXX object noise$i.o"; done
  if [ -n "${FAKE_BUILD_ERROR:-}" ]; then
    echo "$FAKE_BUILD_ERROR" >&2
    exit 2
  fi
  printf '#!/usr/bin/env bash\necho "morvex ran in $(pwd)" >>"$CALLS"\n' >"$MORVEX_BUILD_DIR/morvex"
  chmod +x "$MORVEX_BUILD_DIR/morvex"
fi
exit 0
EOF
cat >"$bin/xvfb-run" <<'EOF'
#!/usr/bin/env bash
echo "xvfb-run $*" >>"$CALLS"
shift
exec "$@"
EOF
chmod +x "$bin"/*

# The heading line the program itself writes when it clears the log.
heading="$(sed -n 's/.*Heading = QStringLiteral("\(.*\)");.*/\1/p' "$source_dir/src/core/submission/ErrorLog.h")"
check "the error log's heading is found in the program" test -n "$heading"

run_setup() { # output file, extra env...
  local out="$1"
  shift
  : >"$calls"
  env -u DISPLAY -u WAYLAND_DISPLAY -u MORVEX_HOME HOME="$scratch/home" PATH="$bin:$PATH" \
    MORVEX_BUILD_DIR="$build" CALLS="$calls" "$@" bash "$source_dir/scripts/morvex.sh" run >"$out" 2>&1
}

# A first run without a display.
mkdir -p "$scratch/home"
run_setup "$scratch/first.out"
check "the first run succeeds" test $? -eq 0
work="$scratch/home/Morvex"
check "the working folder is made with the shipped data" test -f "$work/data/sites.mvz"
check "the working folder has its other folders" test -d "$work/sites" -a -d "$work/reports" -a -d "$work/batch"
check "a fresh set-up has an error log" test -f "$work/error.log"
check "the error log holds just its heading and a CR LF" \
  cmp -s "$work/error.log" <(printf '%s\r\n' "$heading")
check "only the program is built" grep -q -- "--build $build .*--target morvex" "$calls"
check "the build is quiet" bash -c "! grep -q 'Building CXX object' '$scratch/first.out'"
check "without a display one line says so and how to stop" \
  test "$(grep -c 'No display found: Morvex is running on a virtual display.*Ctrl+C' "$scratch/first.out")" -eq 1
check "without a display Morvex runs under xvfb-run" grep -q "^xvfb-run -a $build/morvex" "$calls"
check "Morvex runs in the working folder" grep -qx "morvex ran in $work" "$calls"

# A later run with a display keeps the working folder and its log as they are.
printf 'Morvex Error Log...\r\nan entry\r\n' >"$work/error.log"
rm "$work/data/sites.mvz"
run_setup "$scratch/second.out" DISPLAY=:42
check "a later run succeeds" test $? -eq 0
check "a later run keeps the error log" grep -q "an entry" "$work/error.log"
check "a later run does not copy the data again" test ! -e "$work/data/sites.mvz"
check "with a display no virtual display is used" bash -c "! grep -q xvfb-run '$calls'"
check "with a display nothing is said" test ! -s "$scratch/second.out"
check "with a display Morvex runs in the working folder" grep -qx "morvex ran in $work" "$calls"

# A failed build shows its errors and starts nothing.
run_setup "$scratch/broken.out" FAKE_BUILD_ERROR="main.cpp:1: error: boom"
check "a failed build fails the run" test $? -ne 0
check "a failed build shows its errors" grep -q "main.cpp:1: error: boom" "$scratch/broken.out"
check "a failed build starts nothing" bash -c "! grep -q 'morvex ran' '$calls'"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
