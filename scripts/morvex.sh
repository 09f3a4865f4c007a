#!/usr/bin/env bash
# Builds Morvex, installing what it lacks where the system's packages come
# from apt (Debian, Ubuntu), and either starts it or runs the tests.
#   scripts/morvex.sh run    build, ready the working folder, start Morvex
#   scripts/morvex.sh test   build and run every test, the style check
#                            (clang-format) and the lint (clang-tidy) among them
# On other systems it builds when what Morvex needs is already there, and
# otherwise says what to install.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MORVEX_BUILD_DIR:-$here/build}"
# working_folder and ready_working_folder, shared with the installed
# launcher: both start Morvex in the same folder.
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
  "Qt 6 private headers|qtprivate QtGui/private/qguiapplication_p.h|qt6-base-private-dev"
  "GoogleTest and GoogleMock|module gtest gmock|libgtest-dev libgmock-dev"
  "Python 3 with aiosmtpd|python aiosmtpd|python3-aiosmtpd"
  "desktop-file-validate|command desktop-file-validate|desktop-file-utils"
  "appstreamcli|command appstreamcli|appstream"
  "groff|command groff|groff-base"
  "xvfb-run|command xvfb-run|xvfb"
  "xauth|command xauth|xauth"
  "xprop|command xprop|x11-utils"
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
    # A header under Qt's versioned private folder, which no pkg-config module names.
    qtprivate)
      command -v pkg-config >/dev/null 2>&1 && pkg-config --exists Qt6Gui &&
        [ -f "$(pkg-config --variable=includedir Qt6Gui)/${1%%/*}/$(pkg-config --modversion Qt6Gui)/$1" ]
      ;;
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
# be there. Whenever something is compiled, one line says so first, since a
# build after `test` (other compiler flags) takes minutes.
build_program() {
  local said=""
  if [ ! -x "$build/morvex" ]; then
    echo "Building Morvex… the first build takes a few minutes." >&2
    said=1
  fi
  configure -DMORVEX_TESTS=OFF -DMORVEX_WERROR=OFF
  local output="" line status=""
  while IFS= read -r line; do
    if [[ "$line" == "morvex-build-status "* ]]; then
      status="${line#morvex-build-status }"
      continue
    fi
    output+="$line"$'\n'
    if [ -z "$said" ] && [[ "$line" == *"Building CXX object"* || "$line" == *"Linking CXX"* ]]; then
      echo "Building Morvex…" >&2
      said=1
    fi
  done < <(cmake --build "$build" -j "$(nproc)" --target morvex 2>&1; echo "morvex-build-status $?")
  if [ "$status" != 0 ]; then
    printf '%s' "$output" >&2
    echo "Building Morvex failed." >&2
    exit 1
  fi
}

# Starts Morvex on a virtual display. The display runs in a session of its
# own, so Ctrl+C reaches Morvex alone: Morvex closes as File > Exit does,
# and the display is then ended here, which leaves nothing behind. Gives
# Morvex's exit status.
run_on_virtual_display() { # program
  local program="$1" display="" authority="" interrupted=""
  # The command that holds the display tells where it is and lasts until its
  # input closes: when this script ends, however it ends, the display ends.
  # shellcheck disable=SC2016 # expanded by the command xvfb-run starts
  coproc virtual_display { setsid xvfb-run -a sh -c 'echo "$DISPLAY $XAUTHORITY"; read -r _'; }
  local from_display="${virtual_display[0]}" to_display="${virtual_display[1]}"
  # Until the display has been ended, a signal only marks that it came.
  trap 'interrupted=1' INT TERM HUP
  local read_status
  while :; do
    read_status=0
    read -r display authority <&"$from_display" || read_status=$?
    # Above 128 a signal cut the wait short; the display still comes.
    [ "$read_status" -gt 128 ] || break
  done
  local status=130
  if [ "$read_status" -ne 0 ]; then
    echo "The virtual display could not be started." >&2
    status=1
  elif [ -z "$interrupted" ]; then
    status=0
    DISPLAY="$display" XAUTHORITY="$authority" "$program" || status=$?
  fi
  # xvfb-run ends the display and removes its files once the command that
  # holds it has ended; it has done so when it closes its output.
  exec {to_display}>&-
  cat <&"$from_display" >/dev/null 2>&1 || true
  trap - INT TERM HUP
  return "$status"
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
    work="$(working_folder)"
    ready_working_folder "$here/data" "$work"
    cd "$work"
    if [ -n "$no_display" ]; then
      echo "No display found: Morvex is running on a virtual display, where it cannot be seen; press Ctrl+C to stop it." >&2
      status=0
      run_on_virtual_display "$build/morvex" || status=$?
      exit "$status"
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
