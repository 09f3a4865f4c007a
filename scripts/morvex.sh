#!/usr/bin/env bash
# Builds Morvex, installing what it lacks where the system's packages come
# from apt (Debian, Ubuntu), and either starts it or runs the tests.
#   scripts/morvex.sh run    build, make the working folder once, start Morvex
#   scripts/morvex.sh test   build and run every test, the style check
#                            (clang-format) and the lint (clang-tidy) among them
# On other systems it builds when what Morvex needs is already there, and
# otherwise says what to install.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORVEX_BUILD_DIR:-$here/build}"
# make_working_folder, shared with the installed launcher.
source "$here/dist/morvex-launcher"

# What each command needs, one per line: what to call it, how to tell it is
# there ("command" names a program, "module" pkg-config modules, "python" a
# Python module), and the Debian packages that bring it.
build_needs=(
  "cmake|command cmake|cmake"
  "a C++ compiler (g++)|command g++|g++"
  "make|command make|make"
  "pkg-config|command pkg-config|pkg-config"
  "Qt 6 (Widgets, Network)|module Qt6Widgets Qt6Network|qt6-base-dev"
  "Qt 6 Multimedia|module Qt6Multimedia|qt6-multimedia-dev"
  "libcurl|module libcurl|libcurl4-openssl-dev"
  "libzip|module libzip|libzip-dev"
)
# Only for starting Morvex where there is no display.
virtual_display_needs=(
  "xvfb-run|command xvfb-run|xvfb"
  "xauth|command xauth|xauth"
)
test_needs=(
  "Qt 6 Test|module Qt6Test|qt6-base-dev"
  "GoogleTest and GoogleMock|module gtest gmock|libgtest-dev libgmock-dev"
  "Python 3 with aiosmtpd|python aiosmtpd|python3-aiosmtpd"
  "desktop-file-validate|command desktop-file-validate|desktop-file-utils"
  "clang-format 14|command clang-format-14|clang-format-14"
  "clang-tidy 14|command run-clang-tidy-14|clang-tidy-14"
)

is_present() { # kind, names...
  local kind="$1"
  shift
  case "$kind" in
    command) command -v "$1" >/dev/null 2>&1 ;;
    module) command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$@" ;;
    python) command -v python3 >/dev/null 2>&1 && python3 -c "import $1" >/dev/null 2>&1 ;;
  esac
}

# Installs what is missing of the needs given, with apt; without apt it says
# in one line what to install and stops.
provide() { # needs...
  local names=() packages=() need name probe debian
  for need in "$@"; do
    IFS='|' read -r name probe debian <<<"$need"
    # shellcheck disable=SC2086 # the probe is a kind and its names
    is_present $probe && continue
    names+=("$name")
    for p in $debian; do
      [[ " ${packages[*]} " == *" $p "* ]] || packages+=("$p")
    done
  done
  [ ${#names[@]} -eq 0 ] && return 0
  local list
  list="$(printf '%s, ' "${names[@]}")"
  list="${list%, }"
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "Morvex needs $list: install them with your system's package manager, then run this command again." >&2
    exit 1
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Morvex needs $list: as root, run apt-get install ${packages[*]}, then run this command again." >&2
      exit 1
    fi
    echo "Installing what Morvex needs with sudo (apt-get install ${packages[*]}); sudo may ask for your password." >&2
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}"
}

configure() { # cmake options...
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Only the program, and without the build's chatter: its output is shown
# when the build fails. The tests are left out, so their libraries need not
# be there.
build_program() {
  [ -x "$build/morvex" ] || echo "Building Morvex; the first build takes a few minutes..."
  configure -DMORVEX_TESTS=OFF -DMORVEX_WERROR=OFF
  local output
  if ! output="$(cmake --build "$build" -j "$(nproc)" --target morvex 2>&1)"; then
    printf '%s\n' "$output" >&2
    echo "Building Morvex failed." >&2
    exit 1
  fi
}

# Warnings are errors here, so none lands; the program's own build above
# keeps them warnings, so another compiler's new ones never stop a user.
build_all() {
  configure -DMORVEX_TESTS=ON -DMORVEX_WERROR=ON
  cmake --build "$build" -j "$(nproc)"
}

case "${1:-}" in
  run)
    no_display=""
    [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && no_display=1
    if [ -n "$no_display" ]; then
      provide "${build_needs[@]}" "${virtual_display_needs[@]}"
    else
      provide "${build_needs[@]}"
    fi
    build_program
    work="${MORVEX_HOME:-$HOME/Morvex}"
    make_working_folder "$here/data" "$work"
    cd "$work"
    if [ -n "$no_display" ]; then
      echo "No display found: Morvex is running on a virtual display, where it cannot be seen; press Ctrl+C to stop it." >&2
      exec xvfb-run -a "$build/morvex"
    fi
    exec "$build/morvex"
    ;;
  test)
    provide "${build_needs[@]}" "${test_needs[@]}"
    build_all
    cd "$build"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
