#!/usr/bin/env bash
# Checks what a screen reader really receives: starts the built program on a
# virtual display with its own session bus and accessibility bus, reads its
# accessible tree over AT-SPI and checks a few names, roles and values; then
# presses "View Error Log" over the bus and looks for the viewer's window.
#   tests/scripts/atspi_check.sh <build folder>
# Needs xvfb-run, dbus-run-session, at-spi2-core and python3-dbus; without
# them it exits with 77 (skipped). Run by hand: it is not part of ctest, as it
# depends on those desktop services and on their start-up timing.
set -uo pipefail

build="$(cd "${1:-build}" && pwd)"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
for need in xvfb-run dbus-run-session "$launcher" "$python"; do
  command -v "$need" >/dev/null || { echo "skipped: $need missing" >&2; exit 77; }
done
"$python" -c 'import dbus' 2>/dev/null || { echo "skipped: python3-dbus missing" >&2; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/home" "$work/tmp"
chmod 700 "$work/run"
cp -r "$source_dir/data" "$work/"
printf 'Morvex Error Log...\r\n' >"$work/error.log"
# Not a first start: no first-use dialog stands before the main window.
mkdir -p "$work/home/.config/Brennmoor"
printf '[init]\nFirstTime=0\n' >"$work/home/.config/Brennmoor/Morvex.conf"

cat >"$work/client.py" <<'EOF'
import sys, time
import dbus

def a11y_bus():
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(dbus_interface='org.a11y.Bus')
    return dbus.bus.BusConnection(address)

ACC = 'org.a11y.atspi.Accessible'
bus = a11y_bus()

def node(name, path):
    obj = bus.get_object(name, path)
    props = dbus.Interface(obj, 'org.freedesktop.DBus.Properties')
    return {
        'obj': obj,
        'name': str(props.Get(ACC, 'Name')),
        'role': str(obj.GetRoleName(dbus_interface=ACC)),
        'value': props.Get('org.a11y.atspi.Value', 'CurrentValue')
        if 'org.a11y.atspi.Value' in obj.GetInterfaces(dbus_interface=ACC) else None,
        'children': [(str(n), str(p)) for n, p in obj.GetChildren(dbus_interface=ACC)],
    }

def apps():
    root = bus.get_object('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    return [(str(n), str(p)) for n, p in root.GetChildren(dbus_interface=ACC)]

def walk(ref, out):
    n = node(*ref)
    out.append(n)
    for child in n['children']:
        walk(child, out)
    return out

def wait_for(what, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        try:
            found = what()
            if found:
                return found
        except dbus.DBusException:
            pass
        time.sleep(0.5)
    return None

SHOWING = 1 << 25  # ATSPI_STATE_SHOWING, in the first word of the state set

def morvex_window():
    # Once shown: before that the fields do not hold their first values.
    for app in apps():
        for top in node(*app)['children']:
            window = bus.get_object(*top)
            if node(*top)['name'] == 'Morvex(tm) 2.42' and window.GetState(dbus_interface=ACC)[0] & SHOWING:
                return app
    return None

app = wait_for(morvex_window)
if not app:
    sys.exit('the main window never appeared on the accessibility bus')
everything = walk(app, [])
failed = []

def expect(role, name, value=None):
    hits = [n for n in everything if n['role'] == role and n['name'] == name]
    if not hits:
        failed.append('no %s named "%s"' % (role, name))
    elif value is not None and hits[0]['value'] != value:
        failed.append('%s "%s" has value %s, not %s' % (role, name, hits[0]['value'], value))

expect('combo box', 'Web Page scheme')
expect('combo box', 'Time Out')
expect('push button', 'Clear All (engines to submit)')
expect('push button', 'Load List (batch list of sites)')
for counter in ('Success Count', 'Faliure Count', 'Engines Completed', 'Engines Remaining'):
    expect('label', counter, 0)

# The status panel's values: named by their captions, labelled by them, and
# read as text, empty while they show the dotted line.
def text_of(n):
    if 'org.a11y.atspi.Text' not in n['obj'].GetInterfaces(dbus_interface=ACC):
        return None
    return str(n['obj'].GetText(0, -1, dbus_interface='org.a11y.atspi.Text'))

RELATION_LABELLED_BY = 2
for caption in ('Submisstion Status', 'Submitting Site', 'Current Engine'):
    hits = [n for n in everything if n['role'] == 'label' and n['name'] == caption and n['value'] is None]
    if not hits:
        failed.append('no value label named "%s"' % caption)
        continue
    text = text_of(hits[0])
    if text != '':
        failed.append('value label "%s" reads %r, not an empty text' % (caption, text))
    relations = hits[0]['obj'].GetRelationSet(dbus_interface=ACC)
    labels = [targets for kind, targets in relations if kind == RELATION_LABELLED_BY]
    if not labels or not labels[0]:
        failed.append('value label "%s" is labelled by nothing' % caption)
    elif node(*labels[0][0])['name'] != caption + ':':
        failed.append('value label "%s" is labelled by "%s"' % (caption, node(*labels[0][0])['name']))

lamp = [n for n in everything if n['name'] == 'Submisstion Status lamp']
if not lamp:
    failed.append('no "Submisstion Status lamp"')
else:
    props = dbus.Interface(lamp[0]['obj'], 'org.freedesktop.DBus.Properties')
    description = str(props.Get(ACC, 'Description'))
    if description != 'off':
        failed.append('the lamp is described as %r, not "off"' % description)

view = [n for n in everything if n['role'] == 'push button' and n['name'] == 'View Error Log']
if view:
    view[0]['obj'].DoAction(0, dbus_interface='org.a11y.atspi.Action')
    viewer = wait_for(lambda: [t for t in node(*app)['children']
                               if node(*t)['name'] == 'Morvex Error Log' and node(*t)['role'] == 'frame'], 10)
    if not viewer:
        failed.append('no window "Morvex Error Log" after pressing View Error Log')
else:
    failed.append('no push button "View Error Log"')

for f in failed:
    print('FAILED:', f)
print('%d objects read, %d checks failed' % (len(everything), len(failed)))
sys.exit(1 if failed else 0)
EOF

cd "$work" || exit 1
# xvfb-run's own temporary folder goes with the rest.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"
# The program and its display run in a process group of their own, ended
# as a whole: ending xvfb-run alone would leave both running.
timeout 120 dbus-run-session -- bash -c '
  "$0" --launch-immediately >/dev/null 2>&1 &
  launcher=$!
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 setsid xvfb-run -a "$1/morvex" >/dev/null 2>&1 &
  program=$!
  "$2" client.py
  status=$?
  kill -- -"$program" 2>/dev/null
  kill "$launcher" 2>/dev/null
  wait 2>/dev/null
  exit $status
' "$launcher" "$build" "$python" 2> >(grep -v "fd limit" >&2)
