#!/usr/bin/env bash
# End to end on a virtual screen of 1280 × 1024: a child logs in with "全屏模式", the screen
# really turns to 800 × 600 and shows the desk; a click brings the desk; the end of the session
# (SIGTERM) gives the screen its mode back. Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).
#   e2e_desk.sh PROGRAM_FOLDER [SCREENSHOT_FOLDER]
set -euo pipefail
built=$1
shots=${2:-}
. "$(dirname "$0")/../e2e.sh"
[ -f "$built/pic/home.png" ] && [ -f "$built/pic/2.mid" ] || { echo "SKIP: no desk pictures"; exit 77; }

linked_program_folder "$built"
printf 'Tom-\r\n' > "$prog/user/user.ini"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
screen_size() { xdpyinfo | awk '/dimensions:/ {print $2}'; }
[ "$(screen_size)" = 1280x1024 ] || fail "the virtual screen starts at $(screen_size)"

# Starts the program and logs Tom in; $1 is the key that ends the login: Escape is the login's
# cancel button, "全屏模式".
log_in() {
  "$prog/miroka" &
  pid=$!
  login=$(wait_window '^登录-Miroka v2\.1\.652$' 20) || fail "no login window"
  sleep 11  # the start-up overlay stays for 10 seconds
  xdotool windowfocus --sync "$login"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 50 "Tom"
  xdotool key "$1"
  # A program folder without the database says so once; the load goes on.
  if box=$(wait_window '^Miroka错误！$' 5); then
    xdotool windowfocus --sync "$box"
    xdotool key Return
  fi
}
wait_screen() { # $1: the size, $2: what failed
  local deadline=$((SECONDS + 15))
  until [ "$(screen_size)" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "$2 (the screen is at $(screen_size))"
    sleep 0.2
  done
}
end_program() {
  kill -TERM "$pid"
  local deadline=$((SECONDS + 15))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end"
    sleep 0.2
  done
}
wait_main_centred() { # $1: when
  main=$(wait_window 'Miroka$' 15) || fail "no main window $1"
  local deadline=$((SECONDS + 10))
  while :; do
    eval "$(xdotool getwindowgeometry --shell "$main")"
    local centre_x=$((X + WIDTH / 2)) centre_y=$((Y + HEIGHT / 2))
    [ "${centre_x#-}" -ge 620 ] && [ "$centre_x" -le 660 ] && [ "$centre_y" -ge 480 ] \
      && [ "$centre_y" -le 544 ] && return
    [ $SECONDS -lt $deadline ] \
      || fail "$1 the main window sits at $X,$Y ($WIDTH x $HEIGHT) on 1280 x 1024"
    sleep 0.3
  done
}

log_in Escape
wait_screen 800x600 "the full-screen login did not switch the screen"
grep -q '^1280#1024#24#' "$prog/user/分辨率.txt" || fail "分辨率.txt holds $(cat "$prog/user/分辨率.txt")"
sleep 1.5
[ -n "$shots" ] && import -window root "$shots/e2e-desk-home.png"

xdotool mousemove 30 30 click 1
sleep 2.5
[ -n "$shots" ] && import -window root "$shots/e2e-desk-desk.png"

# The session ends the program: the screen is given back its mode.
end_program
[ "$(screen_size)" = 1280x1024 ] || fail "the screen was left at $(screen_size)"
echo "PASS: full-screen login at 800 x 600, desk, display restored at the end"

# A run that dies on the desk leaves the screen at 800 x 600: the next login gives it back its
# mode, and the main window is centred on the screen as it then is.
log_in Escape
wait_screen 800x600 "the desk did not come a second time"
sleep 1.5
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ "$(screen_size)" = 800x600 ] || fail "a killed run gave the screen back by itself"
log_in Return
wait_screen 1280x1024 "the login did not give the screen back its mode"
wait_main_centred "after the repaired login"
[ -n "$shots" ] && import -window root "$shots/e2e-desk-repaired.png"
end_program
echo "PASS: after a run killed on the desk the login restores the screen and centres the window"

# The child's way out: the exit picture on the desk, the parent's code (the prompt holds the
# factory code), the closing screen, a click; the screen has its mode back and the main window
# sits in its middle.
log_in Escape
wait_screen 800x600 "the desk did not come a third time"
sleep 1.5
xdotool mousemove 30 30 click 1
sleep 2.5
xdotool mousemove 644 530 click 1  # the exit picture, under the arithmetic button
prompt=$(wait_window '解锁密码窗口$' 10) || fail "the exit picture asked for no code"
xdotool windowfocus --sync "$prompt"
xdotool key Return
box=$(wait_window '^解锁成功！$' 10) || fail "the code did not unlock"
xdotool windowfocus --sync "$box"
xdotool key Return
sleep 2  # the closing screen types the introduction
[ -n "$shots" ] && import -window root "$shots/e2e-desk-closing.png"
xdotool mousemove 400 300 click 1
wait_screen 1280x1024 "leaving the desk did not give the screen back its mode"
wait_main_centred "after the desk"
[ -n "$shots" ] && import -window root "$shots/e2e-desk-left.png"
end_program
echo "PASS: the desk's exit restores the screen and centres the main window"
