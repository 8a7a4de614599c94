#!/usr/bin/env bash
# End to end on a virtual screen: while a timed reminder is on the screen and the lock is closed,
# the guard goes on: a program started meanwhile is ended long before it would end by itself. A
# guard pass may find the holder's child before it has become the program and end it only on the
# next pass, half a second later, and a busy machine under the sanitizers is slower still: the
# test waits up to 10 of the program's 20 seconds. The guard is confined to a holder shell this
# script starts (MIROKA_GUARD_ROOT): nothing else can be ended.
#   e2e_reminder_guard.sh MIROKA_EXECUTABLE [SCREENSHOT_FOLDER]
set -euo pipefail
exe=$1
shots=${2:-}
. "$(dirname "$0")/../e2e.sh"
fail() {
  echo "FAIL: $*" >&2
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w" >&2; done
  exit 1
}

prog="$tmp/program"
mkdir -p "$prog/user/Ann"
printf 'Ann-\r\n' > "$prog/user/user.ini"
cp "$exe" "$prog/miroka"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
cp /bin/sleep "$tmp/mirokagame"
# A one-time reminder 25 seconds from now (the start takes a few, longer under the sanitizers);
# a tick that comes late on a busy machine still fires it.
printf '%s#drink some water#0\r\n' "$(date -d '+25 seconds' '+%Y-%-m-%-d#%-H:%M:%S')" \
  > "$prog/user/Ann/Time.dat"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

mkfifo "$tmp/go"
sh -c 'read x < "$1"; "$2" 20 & wait' holder "$tmp/go" "$tmp/mirokagame" &
holder=$!
export MIROKA_GUARD_ROOT=$holder

# The first user logs in by itself ("-k"): the typed login is e2e_lock's to check.
"$prog/miroka" -k &
pid=$!
if box=$(wait_window '^Miroka错误！$' 20); then  # no database in this program folder
  xdotool windowfocus --sync "$box"
  xdotool key Return
fi
wait_window '^Ann- Miroka$' 20 >/dev/null || fail "no main window"

reminder=$(wait_window '^定时提醒：' 60) || fail "no reminder"
sleep 1
[ -n "$shots" ] && import -window root "$shots/reminder-locked.png"

# The reminder stays open; a program started now is ended well before its own 20 seconds.
echo go > "$tmp/go"
for _ in $(seq 100); do kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
kill -0 "$holder" 2>/dev/null && fail "the new program still runs 10 seconds after it started"
holder=""
xdotool search --onlyvisible --name '^定时提醒：' >/dev/null || fail "the reminder went away"
kill -0 "$pid" || fail "the program ended"

# The session's end ends the program, reminder and closed lock or not.
kill -TERM "$pid"
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  gdb -p "$pid" -batch -ex "thread apply all bt" 2>/dev/null | grep -E "^#" | head -40 >&2 || true
  fail "the program still runs 5 seconds after SIGTERM"
fi
pid=""
echo "PASS: with the reminder on the screen the guard ended a new program"
