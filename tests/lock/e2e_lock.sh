#!/usr/bin/env bash
# End to end on a virtual screen: the real program closes its lock at the start, ends a program
# started afterwards, and opens with the factory code typed into its unlock prompt. The guard is
# confined to a holder shell this script starts (MIROKA_GUARD_ROOT): nothing else can be ended.
#   e2e_lock.sh MIROKA_EXECUTABLE [SCREENSHOT_FOLDER]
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
mkdir -p "$prog"
cp "$exe" "$prog/miroka"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
cp /bin/sleep "$tmp/mirokagame"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# The holder starts the game when told to, then waits for it.
mkfifo "$tmp/go"
sh -c 'read x < "$1"; "$2" 20 & wait' holder "$tmp/go" "$tmp/mirokagame" &
holder=$!
export MIROKA_GUARD_ROOT=$holder

"$prog/miroka" &
pid=$!
login=$(wait_window '^登录-Miroka v2\.1\.652$' 20) || fail "no login window"
sleep 11
xdotool windowfocus --sync "$login"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Ann"
xdotool key Return
box=$(wait_window '^Miroka错误！$' 20) || fail "no error box for the missing database"
xdotool windowfocus --sync "$box"
xdotool key Return
main=$(wait_window '^Ann- Miroka$' 20) || fail "no main window"
sleep 1
[ -n "$shots" ] && import -window root "$shots/locked.png"
[ -f "$prog/user/jiazhang.dat" ] || fail "no parent file"

# A program started now is ended by the guard's next pass: the holder's wait returns and it ends.
echo go > "$tmp/go"
for _ in $(seq 100); do kill -0 "$holder" 2>/dev/null || break; sleep 0.1; done
kill -0 "$holder" 2>/dev/null && fail "the new program is not ended"
holder=""

# The exit button (bottom left of the learning area) offers the unlock prompt, pre-filled with
# the factory code.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --sync $((X + 45)) $((Y + HEIGHT - 73)) click 1
prompt=$(wait_window '^Miroka-解锁密码窗口$' 10) || fail "no unlock prompt"
sleep 0.5
[ -n "$shots" ] && import -window root "$shots/prompt.png"
xdotool windowfocus --sync "$prompt"
xdotool key Return
done_box=$(wait_window '^解锁成功！$' 10) || fail "the factory code did not open the lock"
xdotool windowfocus --sync "$done_box"
xdotool key Return
sleep 0.5
[ -n "$shots" ] && import -window root "$shots/unlocked.png"
kill -0 "$pid" || fail "the program ended"
echo "PASS: closed at the start, new program ended, factory code opens"
