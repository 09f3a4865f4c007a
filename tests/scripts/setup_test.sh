#!/usr/bin/env bash
# Runs `scripts/morvex.sh` as a new user would, in a temporary HOME, with
# stand-ins for the build tools, the libraries' queries, apt, sudo, xvfb-run
# and the program itself, and checks what the set-up leaves behind, calls and
# prints. Each run sees only the system's own small tools and the stand-ins
# it is given, so a system without apt, or one that lacks a library, is
# played out whatever this machine has.
#   tests/scripts/setup_test.sh <source folder>
set -uo pipefail

source_dir="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)"
source "$source_dir/tests/scripts/checks.sh"

# The system's tools, less those the set-up looks for.
looked_for=(apt apt-get dpkg dpkg-query sudo pkg-config cmake ctest g++ c++ make xvfb-run xauth python3
            desktop-file-validate appstreamcli groff xprop clang-format-14 run-clang-tidy-14 id)
system="$scratch/system"
mkdir -p "$system"
for folder in /usr/local/bin /usr/bin /bin /usr/sbin /sbin; do
  cp -sn "$folder"/* "$system"/ 2>/dev/null
done
for name in "${looked_for[@]}"; do
  rm -f "$system/$name"
done

# The stand-ins record how they were called. FAKE_MISSING names what a run's
# system lacks: commands, pkg-config modules and Python modules alike.
tools="$scratch/tools"
build="$scratch/build"
calls="$scratch/calls"
mkdir -p "$tools" "$build"
cat >"$tools/cmake" <<'STANDIN'
#!/usr/bin/env bash
echo "cmake $*" >>"$CALLS"
if [ "$1" = "--build" ]; then
  # Up to date, the build only says so.
  if [ -n "${FAKE_UP_TO_DATE:-}" ]; then
    echo "[100%] Built target morvex"
    exit 0
  fi
  for i in $(seq 1 48); do echo "[ $i%] Building CXX object noise$i.o"; done
  if [ -n "${FAKE_BUILD_ERROR:-}" ]; then
    echo "$FAKE_BUILD_ERROR" >&2
    exit 2
  fi
  cp "$PROGRAM_STANDIN" "$MORVEX_BUILD_DIR/morvex"
fi
exit 0
STANDIN
cat >"$tools/xvfb-run" <<'STANDIN'
#!/usr/bin/env bash
echo "xvfb-run $*" >>"$CALLS"
shift
DISPLAY=:97 XAUTHORITY=/standin/Xauthority exec "$@"
STANDIN
# The program: it records where it ran and on which display. Asked to, it
# waits for Ctrl+C, on which it ends as Morvex does, with 0.
program_standin="$scratch/program"
cat >"$program_standin" <<'STANDIN'
#!/usr/bin/env bash
echo "morvex ran in $(pwd)" >>"$CALLS"
echo "morvex display ${DISPLAY:-none} ${XAUTHORITY:-none}" >>"$CALLS"
if [ -n "${FAKE_WAIT_FOR_INTERRUPT:-}" ]; then
  trap 'echo "morvex closed" >>"$CALLS"; exit 0' INT
  echo "morvex waits" >>"$CALLS"
  while :; do sleep 0.05; done
fi
STANDIN
chmod +x "$program_standin"
# Qt's private headers lie in a versioned folder that no module names; the
# stand-in points at one that holds them unless the run lacks them.
cat >"$tools/pkg-config" <<'STANDIN'
#!/usr/bin/env bash
case "$1" in
  --modversion) echo 6.4.2; exit 0 ;;
  --variable=includedir)
    [[ " ${FAKE_MISSING:-} " == *" qt6-private "* ]] && echo /nonexistent || echo "$FAKE_QT_INCLUDE"
    exit 0
    ;;
esac
[ "$1" = "--exists" ] || exit 1
shift
for module in "$@"; do
  [[ " ${FAKE_MISSING:-} " == *" $module "* ]] && exit 1
done
exit 0
STANDIN
cat >"$tools/python3" <<'STANDIN'
#!/usr/bin/env bash
module="${2#import }"
[[ " ${FAKE_MISSING:-} " == *" $module "* ]] && exit 1
exit 0
STANDIN
cat >"$tools/id" <<'STANDIN'
#!/usr/bin/env bash
echo "${FAKE_UID:-0}"
STANDIN
cat >"$tools/sudo" <<'STANDIN'
#!/usr/bin/env bash
echo "sudo $*" >>"$CALLS"
echo "(sudo was called)"
exec "$@"
STANDIN
for recorder in apt-get ctest; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"$CALLS"\n' "$recorder" >"$tools/$recorder"
done
for present in g++ make xauth desktop-file-validate appstreamcli groff xprop clang-format-14 run-clang-tidy-14; do
  printf '#!/usr/bin/env bash\nexit 0\n' >"$tools/$present"
done
chmod +x "$tools"/*

# The heading line the program itself writes when it clears the log.
heading="$(sed -n 's/.*Heading = QStringLiteral("\(.*\)");.*/\1/p' "$source_dir/src/core/submission/ErrorLog.h")"
check "the error log's heading is found in the program" test -n "$heading"

# FAKE_REAL names the tools that are the system's own in a run.
setup_path() { # environment assignments...
  local missing="" real="" assignment
  for assignment in "$@"; do
    [[ "$assignment" == FAKE_MISSING=* ]] && missing="${assignment#FAKE_MISSING=}"
    [[ "$assignment" == FAKE_REAL=* ]] && real="${assignment#FAKE_REAL=}"
  done
  path="$scratch/path"
  rm -rf "$path"
  mkdir -p "$path"
  for tool in "$tools"/*; do
    [[ " $missing " == *" $(basename "$tool") "* ]] || ln -s "$tool" "$path/"
  done
  for tool in $real; do
    ln -sf "$(command -v "$tool")" "$path/$tool"
  done
}
qt_include="$scratch/qt-include"
mkdir -p "$qt_include/QtGui/6.4.2/QtGui/private"
touch "$qt_include/QtGui/6.4.2/QtGui/private/qguiapplication_p.h"
setup_env=(HOME="$scratch/home" MORVEX_BUILD_DIR="$build" CALLS="$calls" PROGRAM_STANDIN="$program_standin"
           FAKE_QT_INCLUDE="$qt_include")
setup() { # command (run, test), output file, environment assignments...
  local command="$1" out="$2"
  shift 2
  : >"$calls"
  setup_path "$@"
  env -i PATH="$path:$system" "${setup_env[@]}" "$@" bash "$source_dir/scripts/morvex.sh" "$command" >"$out" 2>&1
}
run_setup() { setup run "$@"; }

# A first run without a display, everything already there.
mkdir -p "$scratch/home"
run_setup "$scratch/first.out"
check "the first run succeeds" test $? -eq 0
work="$scratch/home/.local/share/Morvex"
check "the working folder is made under the XDG data home with the shipped data" diff -r "$source_dir/data" "$work/data"
check "the working folder has its other folders" test -d "$work/sites" -a -d "$work/reports" -a -d "$work/batch"
check "a fresh set-up has an error log" test -f "$work/error.log"
check "the error log holds just its heading and a CR LF" \
  cmp -s "$work/error.log" <(printf '%s\r\n' "$heading")
check "with everything there nothing is installed" bash -c "! grep -q apt-get '$calls'"
check "only the program is built" grep -q -- "--build $build .*--target morvex" "$calls"
check "the program is built without the tests" grep -q -- "-DMORVEX_TESTS=OFF" "$calls"
check "the program's build keeps warnings warnings" grep -q -- "-DMORVEX_WERROR=OFF" "$calls"
check "the build is quiet" bash -c "! grep -q 'Building CXX object' '$scratch/first.out'"
check "the first build is announced once, before it runs" \
  test "$(grep -c '^Building Morvex… the first build takes a few minutes.$' "$scratch/first.out")" -eq 1
check "without a display one line says so and how to stop" \
  test "$(grep -c 'No display found: Morvex is running on a virtual display.*Ctrl+C' "$scratch/first.out")" -eq 1
check "without a display xvfb-run gives the display" grep -q "^xvfb-run -a " "$calls"
check "without a display Morvex runs on the display xvfb-run gives" \
  grep -qx "morvex display :97 /standin/Xauthority" "$calls"
check "Morvex runs in the working folder" grep -qx "morvex ran in $work" "$calls"

# A later run with a display and an up-to-date build keeps what the working
# folder holds and puts back what it lacks.
printf 'Morvex Error Log...\r\nan entry\r\n' >"$work/error.log"
printf 'Updated Engine\r\n' >>"$work/data/sites.mvz"
cp "$work/data/sites.mvz" "$scratch/updated.mvz"
rm "$work/data/categories.mvz"
rm -r "$work/batch"
run_setup "$scratch/second.out" DISPLAY=:42 FAKE_UP_TO_DATE=1
check "a later run succeeds" test $? -eq 0
check "a later run keeps the error log" grep -q "an entry" "$work/error.log"
check "a later run keeps a data file the user updated" cmp -s "$work/data/sites.mvz" "$scratch/updated.mvz"
check "a later run puts back a missing data file" cmp -s "$work/data/categories.mvz" "$source_dir/data/categories.mvz"
check "a later run puts back a missing folder" test -d "$work/batch"
check "with a display no virtual display is used" bash -c "! grep -q xvfb-run '$calls'"
check "with a display and nothing to build nothing is said" test ! -s "$scratch/second.out"
check "with a display Morvex runs in the working folder" grep -qx "morvex ran in $work" "$calls"

# A build after `test` (other flags) compiles everything again: one line
# says so before it.
run_setup "$scratch/rebuild.out" DISPLAY=:42
check "a rebuild is announced" test "$(cat "$scratch/rebuild.out")" = "Building Morvex…"

# A working folder ~/Morvex of an earlier version is moved to the XDG one
# once, and the run says so.
moved_home="$scratch/moved-home"
mkdir -p "$moved_home/Morvex/data" "$moved_home/Morvex/sites"
printf '[LastSaved]\r\nTITLE=Saved before\r\n' >"$moved_home/Morvex/sites/last.mvz"
run_setup "$scratch/moved.out" DISPLAY=:42 FAKE_UP_TO_DATE=1 HOME="$moved_home"
check "a run moves the earlier ~/Morvex to the XDG working folder" \
  grep -q "Saved before" "$moved_home/.local/share/Morvex/sites/last.mvz"
check "the earlier ~/Morvex is gone" test ! -e "$moved_home/Morvex"
check "the run says the working folder moved" \
  test "$(cat "$scratch/moved.out")" = "Morvex's working folder has moved from $moved_home/Morvex to $moved_home/.local/share/Morvex."
check "Morvex runs in the moved folder" grep -qx "morvex ran in $moved_home/.local/share/Morvex" "$calls"

# Ctrl+C while Morvex runs on a virtual display (the real xvfb-run): the
# terminal sends SIGINT to the whole foreground process group. Morvex closes
# on it, the run ends with 0, and neither the display nor its files stay.
interrupt_tmp="$scratch/tmp"
mkdir -p "$interrupt_tmp"
: >"$calls"
setup_path FAKE_REAL="xvfb-run xauth"
# With job control the run gets a process group of its own, and SIGINT is
# not ignored in it as in other background commands.
set -m
env -i PATH="$path:$system" "${setup_env[@]}" TMPDIR="$interrupt_tmp" FAKE_UP_TO_DATE=1 \
  FAKE_WAIT_FOR_INTERRUPT=1 bash "$source_dir/scripts/morvex.sh" run >"$scratch/interrupt.out" 2>&1 &
group=$!
set +m
deadline=$((SECONDS + 60))
until grep -q "morvex waits" "$calls" || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
check "Morvex runs on the virtual display" grep -q "morvex waits" "$calls"
interrupted_display="$(sed -n 's/^morvex display :\([0-9]*\) .*/\1/p' "$calls")"
kill -INT -- "-$group"
deadline=$((SECONDS + 60))
while kill -0 "$group" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
kill -0 "$group" 2>/dev/null && kill -KILL -- "-$group"
wait "$group"
check "after Ctrl+C the run ends with 0" test $? -eq 0
check "Ctrl+C closes Morvex" grep -qx "morvex closed" "$calls"
check "after Ctrl+C no xvfb-run folder is left" test -z "$(ls -A "$interrupt_tmp")"
check "after Ctrl+C nothing is said but that Morvex ran on a virtual display" \
  test "$(grep -vc '^No display found' "$scratch/interrupt.out")" -eq 0
check "the virtual display is known" test -n "$interrupted_display"
deadline=$((SECONDS + 30))
while [ -e "/tmp/.X$interrupted_display-lock" ] && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
check "after Ctrl+C the virtual display has ended" test ! -e "/tmp/.X$interrupted_display-lock"

# A failed build shows its errors and starts nothing.
run_setup "$scratch/broken.out" DISPLAY=:42 FAKE_BUILD_ERROR="main.cpp:1: error: boom"
check "a failed build fails the run" test $? -ne 0
check "a failed build shows its errors" grep -q "main.cpp:1: error: boom" "$scratch/broken.out"
check "a failed build starts nothing" bash -c "! grep -q 'morvex ran' '$calls'"

# What is installed, and how, per command and system. Each case: the
# command, the system's user id, what it lacks, and the packages apt must be
# asked for ("-" when apt must not be called at all).
installs=(
  "run|0|libzip Qt6Multimedia gtest aiosmtpd|qt6-multimedia-dev libzip-dev"
  "run|0|g++ xauth|g++ xauth"
  "run|0|gtest gmock aiosmtpd desktop-file-validate appstreamcli groff xprop|-"
  "test|0|gtest aiosmtpd desktop-file-validate|libgtest-dev libgmock-dev python3-aiosmtpd desktop-file-utils"
  "test|0|appstreamcli groff xvfb-run xauth xprop|appstream groff-base xvfb xauth x11-utils"
  "test|0|libcurl Qt6Test|libcurl4-openssl-dev qt6-base-dev"
  "test|0|qt6-private|qt6-base-private-dev"
  "run|0|qt6-private|-"
  "test|0|clang-format-14 run-clang-tidy-14|clang-format-14 clang-tidy-14"
  "run|0|clang-format-14 run-clang-tidy-14|-"
  "run|1000|libzip|libzip-dev"
)
for case in "${installs[@]}"; do
  IFS='|' read -r command uid missing packages <<<"$case"
  setup "$command" "$scratch/install.out" FAKE_UID="$uid" FAKE_MISSING="$missing"
  check "$command lacking [$missing] succeeds" test $? -eq 0
  if [ "$packages" = "-" ]; then
    check "$command lacking [$missing] installs nothing" bash -c "! grep -q apt-get '$calls'"
  else
    check "$command lacking [$missing] installs exactly what it lacks" \
      test "$(grep '^apt-get install' "$calls" | sed 's/.*apt-get install -y -qq //')" = "$packages"
    check "$command lacking [$missing] updates the package lists first" \
      test "$(grep -o '^apt-get [a-z]*' "$calls" | tr '\n' ' ')" = "apt-get update apt-get install "
  fi
  if [ "$uid" = 0 ]; then
    check "$command as root calls no sudo" bash -c "! grep -q '^sudo' '$calls'"
  else
    check "$command as a user installs through sudo" grep -q "^sudo env DEBIAN_FRONTEND=noninteractive apt-get install" "$calls"
    check "$command as a user says so before sudo is called" \
      test "$(grep -n -e 'with sudo' -e '(sudo was called)' "$scratch/install.out" | head -n 1 | grep -c 'with sudo')" -eq 1
  fi
  [ "$command" = test ] && check "test lacking [$missing] runs the tests" grep -q "^ctest" "$calls"
  [ "$command" = test ] && check "test builds with warnings as errors" grep -q -- "-DMORVEX_WERROR=ON" "$calls"
done

# A system without apt (nor dpkg, nor sudo) that lacks something: one line
# says what, and nothing is built or started.
for command in run test; do
  setup "$command" "$scratch/noapt.out" DISPLAY=:42 FAKE_MISSING="apt-get sudo Qt6Multimedia libzip"
  check "$command without apt fails" test $? -eq 1
  check "$command without apt says in one line what to install" \
    test "$(wc -l <"$scratch/noapt.out")" -eq 1 -a "$(grep -c 'Qt 6 Multimedia, libzip.*install' "$scratch/noapt.out")" -eq 1
  check "$command without apt builds nothing" bash -c "! grep -q 'cmake --build' '$calls'"
done
setup run "$scratch/noapt.out" DISPLAY=:42 FAKE_MISSING="apt-get sudo"
check "without apt, with everything there, run builds and starts Morvex" grep -qx "morvex ran in $work" "$calls"
setup run "$scratch/nosudo.out" DISPLAY=:42 FAKE_UID=1000 FAKE_MISSING="sudo libzip"
check "a user without sudo is told in one line what root must install" \
  test "$(wc -l <"$scratch/nosudo.out")" -eq 1 -a "$(grep -c 'as root, run apt-get install libzip-dev' "$scratch/nosudo.out")" -eq 1
check "a user without sudo gets nothing built" bash -c "! grep -q 'cmake --build' '$calls'"

finish
