#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there: the
# program, its data and help page, the desktop entry, metainfo, man page and
# icons, and the launcher, which readies the user's working folder at every
# start and starts Morvex inside it (a stand-in takes the installed
# program's place for that). The prefix holds a blank, as a user's may.
#   tests/scripts/install_test.sh <source folder> <build folder>
set -uo pipefail

source_dir="$(cd "$1" && pwd)"
build="$(cd "$2" && pwd)"
source "$source_dir/tests/scripts/checks.sh"
prefix="$scratch/pre fix"
app_id=com.brennmoor.Morvex

cmake --install "$build" --prefix "$prefix" >"$scratch/install.out" 2>&1
check "the install succeeds" test $? -eq 0

check "the launcher is installed as bin/morvex" test -x "$prefix/bin/morvex"
check "the program is installed alone in libexec/morvex" test "$(ls "$prefix/libexec/morvex")" = morvex
check "the help page is installed under share/" test -s "$prefix/share/morvex/Morvex.html"
check "the shipped data is installed whole" diff -r "$source_dir/data" "$prefix/share/morvex/data"

# The desktop entry, read as a desktop reads it: the values unescaped, and
# Exec split into its arguments.
entry="$prefix/share/applications/$app_id.desktop"
check "the desktop entry passes desktop-file-validate" desktop-file-validate "$entry"
entry_value() { # key
  python3 - "$entry" "$1" <<'PARSE'
import sys
key = sys.argv[2]
for line in open(sys.argv[1], encoding="utf-8"):
    name, _, value = line.rstrip("\n").partition("=")
    if name != key:
        continue
    value = value.replace("\\\\", "\0").replace("\\s", " ").replace("\\n", "\n").replace("\\t", "\t")
    value = value.replace("\0", "\\")
    if key != "Exec":
        print(value)
        break
    # The command line: quoted arguments with \" \` \$ \\ inside, %% for %.
    args, current, quoted, escaped, any_text = [], "", False, False, False
    for c in value:
        if escaped:
            current, escaped = current + c, False
        elif quoted and c == "\\":
            escaped = True
        elif c == '"':
            quoted, any_text = not quoted, True
        elif c == " " and not quoted:
            if current or any_text:
                args.append(current)
            current, any_text = "", False
        else:
            current += c
    if current or any_text:
        args.append(current)
    print("\n".join(a.replace("%%", "%") for a in args))
    break
PARSE
}
for key in Name Comment Icon Exec; do
  check "the desktop entry has $key" grep -q "^$key=." "$entry"
done
check "the desktop entry is in the Network category" grep -qx "Categories=Network;" "$entry"
check "the desktop entry starts the installed launcher by its absolute path" \
  test "$(entry_value Exec)" = "$prefix/bin/morvex"
check "the desktop entry's TryExec is the installed launcher" test "$(entry_value TryExec)" = "$prefix/bin/morvex"
check "the desktop entry names the icon by the application id" test "$(entry_value Icon)" = "$app_id"
for size in 16 22 24 32 48 64 128 256; do
  check "the ${size}px icon is installed" test -s "$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
done
check "the scalable icon is installed" test -s "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg"

# The software centres' description.
version="$(sed -n 's/^project(Morvex VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")"
check "the version is found in the project" test -n "$version"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$scratch/validate.out" 2>&1
check "the metainfo passes appstreamcli validate" test $? -eq 0
metainfo_text() { # XPath
  python3 -c 'import sys, xml.etree.ElementTree as t; print(t.parse(sys.argv[1]).getroot().find(sys.argv[2]).text or "")' \
    "$metainfo" "$1" 2>/dev/null
}
check "the metainfo carries the application id" test "$(metainfo_text id)" = "$app_id"
check "the metainfo launches the installed desktop entry" \
  test -f "$prefix/share/applications/$(metainfo_text "launchable[@type='desktop-id']")"
check "the metainfo names the installed icon" test "$(metainfo_text "icon[@type='stock']")" = "$app_id"
check "the metainfo's release is this version" \
  python3 -c 'import sys, xml.etree.ElementTree as t; sys.exit(t.parse(sys.argv[1]).find("releases/release").get("version") != sys.argv[2])' \
  "$metainfo" "$version"

# The man page: well formed, and it explains every option the program lists.
manpage="$prefix/share/man/man1/morvex.1"
check "the man page is installed" test -s "$manpage"
check "the man page has no mistake groff warns of" test -z "$(LC_ALL=C.UTF-8 groff -t -man -ww -z "$manpage" 2>&1)"
MANWIDTH=200 man -l "$manpage" 2>/dev/null | col -b >"$scratch/man.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES; do
  check "the man page has the section $section" grep -qx "$section" "$scratch/man.txt"
done
check "the man page names the working folder" grep -q 'XDG_DATA_HOME/Morvex/' "$scratch/man.txt"
check "the man page carries this version" grep -q "Morvex $version" "$scratch/man.txt"
options="$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/libexec/morvex/morvex" --help | grep -o -- '^ *--*[a-z]*' | tr -d ' ')"
check "the program lists options" test -n "$options"
for option in $options; do
  check "the man page explains $option" grep -qE -- "^ +(-[a-z-]+, )*$option(,|$)" "$scratch/man.txt"
done

# The real program through the launcher, with no display at all.
out="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$scratch/home" "$prefix/bin/morvex" --version 2>&1)"
check "morvex --version prints the version without a display" test "$out" = "Morvex $version"
check "an argument makes no working folder" test ! -e "$scratch/home/.local/share/Morvex"

# The installed program on a virtual display: its window's X class is the
# one the desktop entry's StartupWMClass names, which ties the window to the
# entry in docks and task bars.
xhome="$scratch/x-home"
mkdir -p "$xhome/config/Brennmoor"
printf '[init]\nFirstTime=0\n' >"$xhome/config/Brennmoor/Morvex.conf"
# xvfb-run -a takes the first free display from its start, and two started
# at once (other tests run beside this one) may both take it: start from a
# display of this run's own.
# shellcheck disable=SC2016 # expanded on the virtual display
xvfb-run -a -n $((200 + RANDOM % 600)) env -u QT_QPA_PLATFORM HOME="$xhome" XDG_CONFIG_HOME="$xhome/config" bash -c '
  "$1" &
  pid=$!
  deadline=$((SECONDS + 60))
  while [ $SECONDS -lt $deadline ]; do
    xwininfo -root -tree 2>/dev/null | grep -o "\"Morvex(tm) [^\"]*\": (\"[^\"]*\" \"[^\"]*\")" && break
    sleep 0.1
  done
  kill -TERM "$pid"
  wait "$pid"
' _ "$prefix/bin/morvex" >"$scratch/window.out" 2>"$scratch/window.err"
window_class="$(sed -n 's/.*: ("[^"]*" "\([^"]*\)")$/\1/p' "$scratch/window.out" | head -n 1)"
check "the main window is found on the virtual display" test -n "$window_class"
check "StartupWMClass is the main window's X class" test "$(entry_value StartupWMClass)" = "$window_class"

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
check "nothing is left beside the working folder" test "$(ls -A "$(dirname "$work")")" = Morvex

# A damaged folder heals at the next start; what is there stays as it is.
printf 'Morvex Error Log...\r\nan entry\r\n' >"$work/error.log"
printf 'Updated Engine\r\n' >>"$work/data/sites.mvz"
cp "$work/data/sites.mvz" "$scratch/updated.mvz"
rm "$work/data/categories.mvz"
launch
check "a later start keeps the error log" grep -q "an entry" "$work/error.log"
check "a later start keeps a data file the user updated" cmp -s "$work/data/sites.mvz" "$scratch/updated.mvz"
check "a later start puts back a missing data file" \
  cmp -s "$work/data/categories.mvz" "$prefix/share/morvex/data/categories.mvz"
check "a later start runs in the same folder" grep -qx "ran in $work with \[\]" "$calls"
rm -r "$work/data" "$work/reports" "$work/batch" "$work/error.log"
# What a start cut short leaves: a file not yet in its place.
touch "$work/.morvex-partial.AbC123"
launch
check "a start after data/ was deleted succeeds" test $? -eq 0
check "the deleted data/ is made again from the installed data" diff -r "$prefix/share/morvex/data" "$work/data"
check "the deleted folders are made again" test -d "$work/reports" -a -d "$work/batch"
check "the deleted error log is made again with its heading" cmp -s "$work/error.log" <(printf '%s\r\n' "$heading")
check "what a start cut short left is removed" test -z "$(find "$work" -name '.morvex-partial.*')"

launch XDG_DATA_HOME="$scratch/xdg"
check "the working folder follows XDG_DATA_HOME" grep -qx "ran in $scratch/xdg/Morvex with \[\]" "$calls"
launch XDG_DATA_HOME="relative"
check "a relative XDG_DATA_HOME is ignored" grep -qx "ran in $work with \[\]" "$calls"

# The working folder ~/Morvex of earlier versions is moved once, and only
# when it is one and the new place is still free. Each case: what HOME
# holds (an earlier working folder, another folder named Morvex, or both an
# earlier folder and a working folder in the new place), and whether the
# earlier one is moved.
migrations=(
  "earlier|moved"
  "earlier-link|moved"
  "unrelated|kept"
  "earlier-and-new|kept"
)
for case in "${migrations[@]}"; do
  IFS='|' read -r holds outcome <<<"$case"
  home="$scratch/migration-$holds"
  earlier="$home/Morvex"
  new="$home/.local/share/Morvex"
  case "$holds" in
    earlier | earlier-and-new)
      mkdir -p "$earlier/data" "$earlier/sites"
      printf '[LastSaved]\r\nTITLE=Saved before\r\n' >"$earlier/sites/last.mvz"
      ;;
    earlier-link)
      mkdir -p "$home/elsewhere/data" "$home/elsewhere/sites"
      printf '[LastSaved]\r\nTITLE=Saved before\r\n' >"$home/elsewhere/sites/last.mvz"
      ln -s "$home/elsewhere" "$earlier"
      ;;
    unrelated)
      mkdir -p "$earlier/photos"
      ;;
  esac
  [ "$holds" = earlier-and-new ] && mkdir -p "$new/sites"
  launch HOME="$home"
  check "[$holds] the start succeeds" test $? -eq 0
  check "[$holds] Morvex starts in the XDG working folder" grep -qx "ran in $new with \[\]" "$calls"
  if [ "$outcome" = moved ]; then
    check "[$holds] the earlier folder's sites are in the working folder" grep -q "Saved before" "$new/sites/last.mvz"
    check "[$holds] the earlier folder is gone from its place" test ! -e "$earlier" -a ! -L "$earlier"
    check "[$holds] the move is told, with both folders" grep -qF "moved from $earlier to $new" "$scratch/launch.out"
    launch HOME="$home"
    check "[$holds] the next start says nothing" test ! -s "$scratch/launch.out"
  else
    check "[$holds] the folder ~/Morvex stays" test -d "$earlier"
    check "[$holds] nothing is moved" test ! -e "$new/sites/last.mvz" -a ! -e "$new/photos"
    check "[$holds] nothing is told" test ! -s "$scratch/launch.out"
  fi
done

# Two and more first starts at once, as a double-click in a menu gives:
# every one succeeds in the one complete working folder, and nothing is
# left beside it.
for round in 1 2 3; do
  home="$scratch/together-$round"
  mkdir -p "$home"
  : >"$calls"
  pids=()
  for i in 1 2 3 4 5 6; do
    env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/morvex" >"$scratch/together-$round-$i.out" 2>&1 &
    pids+=($!)
  done
  failures=0
  for pid in "${pids[@]}"; do
    wait "$pid" || failures=$((failures + 1))
  done
  check "[round $round] every start at once succeeds" test "$failures" -eq 0
  check "[round $round] every start at once runs Morvex in the working folder" \
    test "$(grep -cx "ran in $home/.local/share/Morvex with \[\]" "$calls")" -eq 6
  check "[round $round] the working folder is complete" \
    diff -r "$prefix/share/morvex/data" "$home/.local/share/Morvex/data"
  check "[round $round] the error log holds just its heading" \
    cmp -s "$home/.local/share/Morvex/error.log" <(printf '%s\r\n' "$heading")
  check "[round $round] nothing is left beside the working folder" test "$(ls -A "$home/.local/share")" = Morvex
  check "[round $round] nothing half-made is left inside it" \
    test -z "$(find "$home/.local/share/Morvex" -name '.morvex-partial.*')"
done

# A link to the launcher, as a user's own bin folder may hold, finds the rest.
mkdir -p "$scratch/links"
ln -s "$prefix/bin/morvex" "$scratch/links/morvex"
: >"$calls"
env HOME="$scratch/home" "$scratch/links/morvex" --help >/dev/null 2>&1
check "a link to the launcher passes arguments on" grep -qx "ran in .* with \[--help\]" "$calls"

finish
