#!/usr/bin/env bash
# Installs what Morvex needs, builds it, and either starts it or runs the tests.
#   scripts/morvex.sh run    build, make the working folder once, start Morvex
#   scripts/morvex.sh test   build and run every test
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORVEX_BUILD_DIR:-$here/build}"
packages=(cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libcurl4-openssl-dev
          libzip-dev zipcmp zipmerge ziptool libgtest-dev libgmock-dev xvfb xauth python3-aiosmtpd)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

build_all() {
  configure
  cmake --build "$build" -j "$(nproc)"
}

# Only the program, and without the build's chatter: its output is shown
# when the build fails.
build_program() {
  [ -x "$build/morvex" ] || echo "Building Morvex; the first build takes a few minutes..."
  configure
  local output
  if ! output="$(cmake --build "$build" -j "$(nproc)" --target morvex 2>&1)"; then
    printf '%s\n' "$output" >&2
    echo "Building Morvex failed." >&2
    exit 1
  fi
}

# The working folder, made once from the shipped data. Its error log starts
# with the heading line that "Clear Error Log" writes, so failures are logged
# from the first run on.
make_working_folder() {
  local work="$1"
  [ -d "$work" ] && return 0
  mkdir -p "$work/sites" "$work/reports" "$work/batch"
  cp -r "$here/data" "$work/data"
  printf 'Morvex Error Log...\r\n' >"$work/error.log"
}

case "${1:-}" in
  run)
    install_missing
    build_program
    work="${MORVEX_HOME:-$HOME/Morvex}"
    make_working_folder "$work"
    cd "$work"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display found: Morvex is running on a virtual display, where it cannot be seen; press Ctrl+C to stop it." >&2
      exec xvfb-run -a "$build/morvex"
    fi
    exec "$build/morvex"
    ;;
  test)
    install_missing
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
