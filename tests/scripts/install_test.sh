#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the
# program, its data, the desktop entry and icons, and the launcher, which
# makes the user's working folder once and starts Morvex inside it (a
# stand-in takes the installed program's place for that).
#   tests/scripts/install_test.sh <source folder> <build folder>
set -uo pipefail

source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
source "$source_dir/tests/scripts/checks.sh"
prefix="$scratch/prefix"

cmake --install "$build" --prefix "$prefix" >"$scratch/install.out" 2>&1
check "the install succeeds" test $? -eq 0

check "the launcher is installed as bin/morvex" test -x "$prefix/bin/morvex"
check "the program is installed beside its help file" \
  test -x "$prefix/libexec/morvex/morvex" -a -f "$prefix/libexec/morvex/Morvex.html"
check "the shipped data is installed whole" diff -r "$source_dir/data" "$prefix/share/morvex/data"
entry="$prefix/share/applications/morvex.desktop"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$entry"
for key in Name Comment Icon Exec; do
  check "the desktop entry has $key" grep -q "^$key=." "$entry"
done
check "the desktop entry is in the Network category" grep -qx "Categories=Network;" "$entry"
check "the desktop entry starts the launcher" grep -qx "Exec=morvex" "$entry"
for size in 16 22 24 32 48 64 128 256; do
  check "the ${size}px icon is installed" test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/morvex.png"
done
check "the scalable icon is installed" test -s "$prefix/share/icons/hicolor/scalable/apps/morvex.svg"

# The real program through the launcher, with no display at all.
version="$(sed -n 's/^project(Morvex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
check "the version is found in the project" test -n "$version"
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch/home" "$prefix/bin/morvex" --version 2>&1)"
check "morvex --version prints the version without a display" test "$out" = "Morvex $version"
check "an argument makes no working folder" test ! -e "$scratch/home/.local/share/Morvex"

# From here on a stand-in records where and with what it was started.
calls="$scratch/calls"
printf '#!/usr/bin/env bash\necho "ran in $(pwd) with [$*]" >>"%s"\n' "$calls" >"$prefix/libexec/morvex/morvex"
launch() { # environment assignments...
  : >"$calls"
  env -u XDG_DATA_HOME HOME="$scratch/home" "$@" "$prefix/bin/morvex" >"$scratch/launch.out" 2>&1
}

heading="$(sed -n 's/.*Heading = QStringLiteral("\(.*\)");.*/\1/p' "$source_dir/src/core/submission/ErrorLog.h")"
work="$scratch/home/.local/share/Morvex"
launch
check "a first start succeeds" test $? -eq 0
check "a first start makes the working folder from the installed data" \
  diff -r "$prefix/share/morvex/data" "$work/data"
check "the working folder has its other folders" test -d "$work/sites" -a -d "$work/reports" -a -d "$work/batch"
check "the error log holds just its heading and a CR LF" cmp -s "$work/error.log" <(printf '%s\r\n' "$heading")
check "Morvex starts in the working folder, with no arguments" grep -qx "ran in $work with \[\]" "$calls"
check "nothing half-made is left beside it" bash -c "! ls -d '$work'.* 2>/dev/null"

printf 'Morvex Error Log...\r\nan entry\r\n' >"$work/error.log"
rm "$work/data/sites.mvz"
launch
check "a later start keeps the error log" grep -q "an entry" "$work/error.log"
check "a later start does not copy the data again" test ! -e "$work/data/sites.mvz"
check "a later start runs in the same folder" grep -qx "ran in $work with \[\]" "$calls"

launch XDG_DATA_HOME="$scratch/xdg"
check "the working folder follows XDG_DATA_HOME" grep -qx "ran in $scratch/xdg/Morvex with \[\]" "$calls"
launch XDG_DATA_HOME="relative"
check "a relative XDG_DATA_HOME is ignored" grep -qx "ran in $work with \[\]" "$calls"

# A link to the launcher, as a user's own bin folder may hold, finds the rest.
mkdir -p "$scratch/links"
ln -s "$prefix/bin/morvex" "$scratch/links/morvex"
: >"$calls"
env HOME="$scratch/home" "$scratch/links/morvex" --help >/dev/null 2>&1
check "a link to the launcher passes arguments on" grep -qx "ran in .* with \[--help\]" "$calls"

finish
