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

build_all() {
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    install_missing
    build_all
    work="${MORVEX_HOME:-$HOME/Morvex}"
    if [ ! -d "$work" ]; then
      mkdir -p "$work/sites" "$work/reports" "$work/batch"
      cp -r "$here/data" "$work/data"
    fi
    cd "$work"
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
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
