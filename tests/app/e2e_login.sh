#!/usr/bin/env bash
# End to end on a virtual screen: starts the real program from a fresh program folder, waits
# out the start-up overlay, logs a new user in by typing, and checks what a user would see and
# what is left on disk. Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).
#   e2e_login.sh MIROKA_EXECUTABLE [SCREENSHOT_FOLDER]
set -euo pipefail
exe=$1
shots=${2:-}
. "$(dirname "$0")/../e2e.sh"

# A program folder of our own: the executable is copied, since the program folder is the
# folder of the resolved executable.
prog="$tmp/program with space"
mkdir -p "$prog"
cp "$exe" "$prog/miroka"
[ -f "$(dirname "$exe")/miroka.ico" ] && cp "$(dirname "$exe")/miroka.ico" "$prog/"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

"$prog/miroka" &
pid=$!
login=$(wait_window '^登录-Miroka v2\.1\.652$' 20) || fail "no login window"
[ -d "$prog/user" ] || fail "user/ not created at start"
sleep 11  # the start-up overlay stays for 10 seconds
kill -0 "$pid" || fail "the program ended during the overlay"
[ -n "$shots" ] && import -window root "$shots/login.png"

xdotool windowfocus --sync "$login"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Tom小明"
xdotool key Return
# This program folder has no database: the main window's load says so once, then goes on.
box=$(wait_window '^Miroka错误！$' 20) || fail "no error box for the missing database"
xdotool windowfocus --sync "$box"
xdotool key Return
main=$(wait_window '^Tom小明- Miroka$' 20) || fail "no main window titled 'Tom小明- Miroka'"
xdotool search --onlyvisible --name '^登录-Miroka' >/dev/null 2>&1 && fail "login window still shown"
xprop -id "$main" _NET_WM_NAME | grep -q '"Tom小明- Miroka"' || fail "caption as seen by xprop"
[ -n "$shots" ] && { sleep 1; import -window root "$shots/main.png"; }

# user.ini: "Tom小明-" in GBK with CR LF; the user folder with the template library.
expected=$(printf 'Tom\xd0\xa1\xc3\xf7-\r\n' | od -An -tx1)
actual=$(od -An -tx1 < "$prog/user/user.ini")
[ "$expected" = "$actual" ] || fail "user.ini holds $actual"
cmp -s "$prog/xuehanzi.jpg" "$prog/user/Tom小明/hanzi.txt" || fail "hanzi.txt not copied"
entry="$HOME/.config/autostart/Miroka.desktop"
grep -qxF "Exec=\"$prog/miroka\" -k" "$entry" || fail "autostart entry: $(cat "$entry" 2>&1)"
echo "PASS: login window, typed login, main window caption, user.ini, user folder, autostart"
