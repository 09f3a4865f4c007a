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

# Morvex started in the background in a working folder, with the settings
# of $config and its own runtime folder; its process id in $started.
mkdir -m 700 "$scratch/run"
# What it says on stderr goes to $1.err.
start_in() { # working folder, settings folder
  (cd "$1" && exec env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$2" XDG_RUNTIME_DIR="$scratch/run" \
    QT_LOGGING_RULES="morvex.instance.info=true" "$morvex" 2>>"$1.err") &
  started=$!
}
new_folder() { # working folder, settings folder
  mkdir -p "$1" "$2/Brennmoor"
  cp -r "$source_dir/data" "$1/data"
  printf '[init]\nFirstTime=0\n' >"$2/Brennmoor/Morvex.conf"
}
# Ready once it catches both signals (bits 2 and 15 of SigCgt), which it
# does once it holds its folder; false when it ended before.
wait_ready() { # process id
  local deadline=$((SECONDS + 60)) caught=0
  while [ $SECONDS -lt $deadline ] && kill -0 "$1" 2>/dev/null; do
    caught=$(( 16#$(awk '/^SigCgt/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0) ))
    [ $(( caught & (1 << 1) )) -ne 0 ] && [ $(( caught & (1 << 14) )) -ne 0 ] && return 0
    sleep 0.05
  done
  return 1
}
# A further start in the folder: true when it hands over and ends with 0.
hands_over() { # working folder, settings folder
  start_in "$1" "$2"
  wait_end "$started"
}
# Waits for the process to end by itself; past the deadline it is ended.
# Gives its exit status.
wait_end() { # process id
  local deadline=$((SECONDS + 60))
  while kill -0 "$1" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
  kill -0 "$1" 2>/dev/null && kill -KILL "$1"
  wait "$1"
}

# A signal to a running Morvex, in its own working folder and settings.
signal_case() { # signal name
  local sig="$1" work="$scratch/work-$1" config="$scratch/config-$1"
  new_folder "$work" "$config"
  start_in "$work" "$config"
  local pid=$started
  wait_ready "$pid"
  kill -s "$sig" "$pid"
  wait_end "$pid"
  check "$sig ends Morvex normally" test $? -eq 0
  check "$sig: the last site is written" test -f "$work/sites/last.mvz"
  check "$sig: the settings are written" grep -q "HTTPTimeOut=60" "$config/Brennmoor/Morvex.conf"
}
signal_case INT
signal_case TERM

# One window per working folder. A second start on a folder where Morvex
# runs hands over to it and ends with 0; a start on another folder opens
# its own window.
config="$scratch/config-one"
new_folder "$scratch/one" "$config"
new_folder "$scratch/two" "$config"
start_in "$scratch/one" "$config"
first=$started
check "the first start on a folder opens its window" wait_ready "$first"
check "a second start on the folder ends with 0" hands_over "$scratch/one" "$config"
check "the first start still runs" kill -0 "$first"
deadline=$((SECONDS + 60))
until grep -q "asks for the window" "$scratch/one.err" || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
check "the first start is asked for its window" grep -q "asks for the window" "$scratch/one.err"
start_in "$scratch/two" "$config"
other=$started
check "a start on another folder opens its own window" wait_ready "$other"

# A start that crashed leaves its lock and socket: the next start on its
# folder opens its window, and a start after that hands over to it.
kill -KILL "$first"
wait "$first" 2>/dev/null
start_in "$scratch/one" "$config"
healed=$started
check "after a crash the next start opens its window" wait_ready "$healed"
check "and a start after that hands over to it" hands_over "$scratch/one" "$config"

# Two starts at once on a new folder: one window, the other hands over.
new_folder "$scratch/three" "$config"
start_in "$scratch/three" "$config"
a=$started
start_in "$scratch/three" "$config"
b=$started
deadline=$((SECONDS + 60))
while kill -0 "$a" 2>/dev/null && kill -0 "$b" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
if kill -0 "$a" 2>/dev/null; then runner=$a ended=$b; else runner=$b ended=$a; fi
wait "$ended"
check "of two starts at once, one hands over with 0" test $? -eq 0
check "and the other opens its window" wait_ready "$runner"

for pid in "$other" "$healed" "$runner"; do
  kill -TERM "$pid"
  wait_end "$pid"
  check "each window ends normally" test $? -eq 0
done
check "the other folder's window wrote its own last site" test -f "$scratch/two/sites/last.mvz"
check "nothing is left in the runtime folder" test -z "$(ls -A "$scratch/run")"

finish
