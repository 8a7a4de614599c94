#!/usr/bin/env bash
# End to end on a virtual screen with a real window manager (fluxbox): the main window's title
# bar has no close, minimise or maximise box, and a close asked for from outside (the window
# manager's close request, WM_DELETE_WINDOW) goes the way of the exit button: the unlock prompt
# while the lock is closed, the exit question while it is open, and only its "是" ends the
# program, through the shutdown that saves the child's records.
# Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).  e2e_titlebar.sh MIROKA_EXECUTABLE [SCREENSHOT_FOLDER]
set -euo pipefail
exe=$1
shots=${2:-}
command -v fluxbox >/dev/null && command -v wmctrl >/dev/null || { echo "no fluxbox or wmctrl"; exit 77; }
. "$(dirname "$0")/../e2e.sh"
wm=""
trap '[ -n "$wm" ] && kill "$wm" 2>/dev/null; cleanup' EXIT
fail() {
  echo "FAIL: $*" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w" >&2; done
  if [ -n "$shots" ]; then import -window root "$shots/failed.png"; fi
  exit 1
}

# The close request a window manager sends, straight to the window (WM_DELETE_WINDOW).
ask_to_close() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]
class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(XEvent)]
d = x.XOpenDisplay(None)
w = int(sys.argv[1], 0)
ev = XEvent()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = w
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, w, 0, 0, ctypes.byref(ev))
x.XFlush(d)
PY
}

# Presses a key in a window once it has the focus.
press() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  sleep 0.5
  xdotool windowfocus --sync "$1" key --clearmodifiers "$2"
}

gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

prog="$tmp/program"
mkdir -p "$prog/user"
cp "$exe" "$prog/miroka"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
printf '\xd0\xa1\xc3\xf7-\r\n' > "$prog/user/user.ini"   # 小明, no password
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# The closed lock's guard may end only what this script starts: a holder that runs nothing.
sleep 300 &
holder=$!
export MIROKA_GUARD_ROOT=$holder

# No background picture: its setter would open a message window of its own.
mkdir -p "$HOME/.fluxbox"
printf 'background: none\n' > "$HOME/.fluxbox/overlay"
printf 'session.styleOverlay: %s\n' "$HOME/.fluxbox/overlay" > "$HOME/.fluxbox/init"
fluxbox -rc "$HOME/.fluxbox/init" >"$tmp/wm.log" 2>&1 &
wm=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "fluxbox did not start"

"$prog/miroka" -k &
pid=$!
box=$(wait_window '^Miroka错误！$' 20) || fail "no error box for the missing database"
press "$box" Return
main=$(wait_window '^小明- Miroka$' 20) || fail "no main window"
sleep 1

# What the window asks of the window manager, and what the window manager then allows.
motif=$(xprop -id "$main" _MOTIF_WM_HINTS)
echo "$motif"
# flags, functions, decorations: functions must hold neither close (32), maximise (16) nor
# minimise (8), decorations neither maximise (64) nor minimise (32) boxes.
read -r flags functions decorations _ < <(echo "$motif" | sed 's/.*= //; s/,//g')
[ $((flags & 1)) -eq 1 ] || fail "no functions given in $motif"
[ $((functions & 56)) -eq 0 ] || fail "close, minimise or maximise still allowed: $motif"
[ $((flags & 2)) -eq 0 ] || [ $((decorations & 96)) -eq 0 ] || fail "boxes still drawn: $motif"
allowed=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
echo "$allowed"
for action in CLOSE MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
  echo "$allowed" | grep -q "_NET_WM_ACTION_$action\b" && fail "fluxbox allows $action: $allowed"
done
[ -n "$shots" ] && import -window root "$shots/titlebar.png"

# The lock is closed at the start: a close request, here the window manager's own (what its
# menu or Alt+F4 would do), offers the unlock and nothing ends.
wmctrl -i -c "$main"
prompt=$(wait_window '^Miroka-解锁密码窗口$' 10) || fail "a close request with the lock closed offers no unlock"
# (Escape belongs to the closed lock's keyboard filter: an empty code cancels instead.)
press "$prompt" ctrl+a
xdotool key BackSpace Return
sleep 1
gone '^Miroka-解锁密码窗口$' || fail "the unlock prompt stays"
kill -0 "$pid" || fail "the program ended on a close request with the lock closed"

# Open the lock with the factory code through the exit button (bottom left of the area).
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" --sync 45 $((HEIGHT - 73)) click 1
prompt=$(wait_window '^Miroka-解锁密码窗口$' 10) || fail "no unlock prompt from the exit button"
press "$prompt" Return
done_box=$(wait_window '^解锁成功！$' 10) || fail "the factory code did not open the lock"
press "$done_box" Return
sleep 0.5

# With the lock open a close request asks first; "否" keeps the program, even when the window
# manager asks twice while the question is open.
ask_to_close "$main"
question=$(wait_window '^退出-Miroka$' 10) || fail "a close request does not ask 您真的要退出吗？"
ask_to_close "$main"
sleep 1
[ "$(xdotool search --onlyvisible --name '^退出-Miroka$' | wc -l)" -eq 1 ] || fail "two exit questions at once"
[ -n "$shots" ] && import -window root "$shots/question.png"
press "$question" Escape
sleep 1
gone '^退出-Miroka$' || fail "the exit question stays"
kill -0 "$pid" || fail "the program ended on 否"
[ -f "$prog/user/小明/生字表.txt" ] && fail "records written before the exit"

# "是" ends the program through its shutdown: the records are written.
ask_to_close "$main"
question=$(wait_window '^退出-Miroka$' 10) || fail "no exit question the second time"
press "$question" Return
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program still runs after 是"
wait "$pid" || fail "the program ended with status $?"
pid=""
[ -f "$prog/user/小明/生字表.txt" ] || fail "the shutdown did not save the records"
echo "PASS: no title-bar boxes, close requests ask for the unlock or the exit, 是 shuts down"
