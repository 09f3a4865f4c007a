#!/usr/bin/env bash
# Runs the built program as a terminal user would: its arguments with no
# display at all, and Ctrl+C (SIGINT) and a logout's SIGTERM while it runs,
# which must end it through its shutdown (settings and last site written).
#   tests/scripts/program_test.sh <source folder> <build folder>
set -uo pipefail

source_dir="$(cd "$1" && pwd)"
morvex="$(cd "$2" && pwd)/morvex"
source "$source_dir/tests/scripts/checks.sh"

version="$(sed -n 's/^project(Morvex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
usage="Usage: morvex [--help | --version]"

# Arguments, with no display at all: the exit code and both streams.
mkdir -p "$scratch/cwd"
run_with() { # arguments...
  (cd "$scratch/cwd" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$morvex" "$@" \
    >"$scratch/out" 2>"$scratch/err")
}
for ask in --version -v; do
  run_with "$ask"
  check "$ask succeeds" test $? -eq 0
  check "$ask prints the version" test "$(cat "$scratch/out")" = "Morvex $version"
  check "$ask prints no error" test ! -s "$scratch/err"
done
for ask in --help -h "--help --version" "-h --version"; do
  # shellcheck disable=SC2086 # two arguments in some cases
  run_with $ask
  check "[$ask] succeeds" test $? -eq 0
  check "[$ask] starts with the usage" test "$(head -n 1 "$scratch/out")" = "$usage"
  check "[$ask] tells where the working folder is" grep -q "folder current when it" "$scratch/out"
  check "[$ask] names the short options" grep -q -- "-h, --help" "$scratch/out"
  check "[$ask] prints no error" test ! -s "$scratch/err"
done
for bad in --bogus --versions site.mvz "" -hv "--version --bogus" "--bogus --help"; do
  named="$bad"
  if [ "$bad" = "--version --bogus" ] || [ "$bad" = "--bogus --help" ]; then
    named=--bogus
    # shellcheck disable=SC2086 # two arguments
    run_with $bad
  else
    run_with "$bad"
  fi
  check "[$bad] is refused" test $? -eq 2
  check "[$bad] names the argument and the way out" \
    test "$(cat "$scratch/err")" = "morvex: unknown argument '$named'"$'\n'"Try 'morvex --help'."
  check "[$bad] prints nothing else" test ! -s "$scratch/out"
done
check "no argument makes anything where Morvex was started" test -z "$(ls -A "$scratch/cwd")"

# A signal to a running Morvex, in its own working folder and settings.
signal_case() { # signal name
  local sig="$1" work="$scratch/work-$1" config="$scratch/config-$1"
  mkdir -p "$work" "$config/Brennmoor"
  cp -r "$source_dir/data" "$work/data"
  printf '[init]\nFirstTime=0\n' >"$config/Brennmoor/Morvex.conf"
  (cd "$work" && exec env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$config" "$morvex") &
  local pid=$!
  # Ready once it catches both signals (bits 2 and 15 of SigCgt).
  local deadline=$((SECONDS + 60)) caught=0
  while [ $SECONDS -lt $deadline ]; do
    caught=$(( 16#$(awk '/^SigCgt/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0) ))
    [ $(( caught & (1 << 1) )) -ne 0 ] && [ $(( caught & (1 << 14) )) -ne 0 ] && break
    sleep 0.05
  done
  kill -s "$sig" "$pid"
  # It ends by itself; past the deadline it is ended, and the check fails.
  deadline=$((SECONDS + 60))
  while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  wait "$pid"
  check "$sig ends Morvex normally" test $? -eq 0
  check "$sig: the last site is written" test -f "$work/sites/last.mvz"
  check "$sig: the settings are written" grep -q "HTTPTimeOut=60" "$config/Brennmoor/Morvex.conf"
}
signal_case INT
signal_case TERM

finish
