#!/usr/bin/env bash
# End to end on a virtual screen with files that fight back: a lesson of 30,000 characters, a
# records file of three pieces and a syllable gap of 100000 in the settings. The real program
# logs the child in by itself ("-k"), must end within 5 seconds of SIGTERM, and leaves every
# byte the parent wrote where it was. Then a named pipe in place of the records file: the start
# must not wait on it. Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).
#   e2e_hostile.sh MIROKA_EXECUTABLE
set -euo pipefail
exe=$1
. "$(dirname "$0")/../e2e.sh"

prog="$tmp/program"
user="$prog/user/Tom"
mkdir -p "$user"
cp "$exe" "$prog/miroka"
printf 'lesson$text\r\n' > "$prog/xuehanzi.jpg"
printf 'Tom-\r\n' > "$prog/user/user.ini"
python3 - "$user" <<'PY'
import sys
user = sys.argv[1]
def put(name, text):
    with open(f"{user}/{name}", "wb") as f:
        f.write(text.encode("gbk"))
put("hanzi.txt", "长课$" + "天地玄黄宇宙洪荒" * 3750 + "\r\n短课$山水\r\n")
put("生字表.txt", "人大小$天地$山水\r\n")
lines = [" 10040319 ", " 893468 ", " 16711680 ", " 255 ", "0", "0", "0", "0", "True", "False",
         "True", "", " 5 ", " 100000 ", "True", "False", " 0 ", "False", "", " 4 ", "宋体",
         "Comic Sans MS", "Century Gothic", "宋体", "楷体_GB2312", "黑体", "True", "china.she"]
put("Tom.dat", "".join(l + "\r\n" for l in lines))
PY
cp -a "$user" "$tmp/before"

export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
unset XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# Starts the program, answers the boxes of its load (no database here; a damaged records file)
# and waits for the main window.
start_and_reach_main() {
  "$prog/miroka" -k &
  pid=$!
  local deadline=$((SECONDS + 60)) box main=""
  while [ $SECONDS -lt $deadline ]; do
    box=$(xdotool search --onlyvisible --name '^Miroka(错误！)?$' 2>/dev/null | head -1 || true)
    if [ -n "$box" ]; then
      xdotool windowfocus --sync "$box" 2>/dev/null || true
      xdotool key Return
      sleep 0.5
      continue
    fi
    main=$(xdotool search --onlyvisible --name '^Tom- Miroka$' 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.2
  done
  [ -n "$main" ] || fail "no main window after the automatic login"
  sleep 2
  kill -0 "$pid" || fail "the program ended by itself"
}

start_and_reach_main
t0=$(date +%s%N)
kill -TERM "$pid"
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 5 s after SIGTERM"
wait "$pid" || true
echo "ended $(( ($(date +%s%N) - t0) / 1000000 )) ms after SIGTERM"
pid=""
cmp -s "$tmp/before/hanzi.txt" "$user/hanzi.txt" || fail "the long lesson's library changed"
cmp -s "$tmp/before/Tom.dat" "$user/Tom.dat" || fail "the settings file changed"
cmp -s "$tmp/before/生字表.txt" "$user/生字表.txt.bak" || fail "no whole copy of the records"

# A named pipe where the records should be: the start reads past it.
rm -f "$user/生字表.txt" "$user"/生字表.txt.bak*
mkfifo "$user/生字表.txt"
start_and_reach_main
[ -p "$user/生字表.txt" ] || fail "the pipe was replaced"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "PASS: long lesson, three-piece records and a huge gap end on SIGTERM with the files intact; a pipe does not stop the start"
