#!/usr/bin/env bash
# End to end on a virtual screen with a session bus of its own: the menu items of the real
# program pressed over the accessibility bus (what a screen reader or a switch device does) are
# answered at once while their windows open, the parent code's prompt included.
#   e2e_atspi_menu.sh MIROKA_EXECUTABLE
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
# A session bus of its own. The accessibility daemons it starts outlive this script for a moment
# and would hold a pipe given to them open: they get a file instead, shown afterwards.
if [ -z "${MIROKA_OWN_BUS:-}" ]; then
  log=$(mktemp)
  status=0
  MIROKA_OWN_BUS=1 dbus-run-session -- bash "$0" "$@" > "$log" 2>&1 < /dev/null || status=$?
  grep -v 'fd limit' "$log" || true
  rm -f "$log"
  exit "$status"
fi
. "$here/../e2e.sh"
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null \
  || { echo "SKIP: no AT-SPI bindings for Python"; exit 77; }

prog="$tmp/program"
mkdir -p "$prog/user"
cp "$exe" "$prog/miroka"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
printf 'Ann-\r\n' > "$prog/user/user.ini"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
unset XDG_CONFIG_HOME WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# Debian's own Python: the bindings are its packages.
# The guard may end only what this holder starts, which is nothing.
sleep 600 &
holder=$!
export MIROKA_GUARD_ROOT=$holder

"$prog/miroka" -k &
pid=$!
if box=$(wait_window '^Miroka错误！$' 20); then
  xdotool windowfocus --sync "$box"
  xdotool key Return
fi
wait_window '^Ann- Miroka$' 20 >/dev/null || fail "no main window"
sleep 1
/usr/bin/python3 "$here/atspi_menu.py" Miroka ${MIROKA_MENU_ITEMS:-★默认设置 阅读 练习 试题 算术 关于版本} || fail "a menu item was not answered at once"
kill -0 "$pid" || fail "the program ended"
[ -n "${MIROKA_SHOT:-}" ] && import -window root "$MIROKA_SHOT"
echo "PASS: every menu item answered at once"
