#!/usr/bin/env bash
# End to end on a virtual screen with real sound: a one-time reminder written into the user's
# events file for the minute in which the program starts slides in at the bottom right with the alarm sound (heard on
# SDL's disk output) and goes out as a desktop notification; on Escape it slides away, the alarm
# stops and the event leaves the file. Run on a virtual screen (tests/xvfb.sh) and dbus-run-session (see
# CMakeLists.txt).  e2e_reminder.sh PROGRAM_FOLDER [SCREENSHOT]
set -euo pipefail
built=$1
shot=${2:-}
[ -f "$built/tables/pinyin.txt" ] && [ -f "$built/xuehanzi.jpg" ] || { echo "no generated data in $built (run scripts/data.sh)"; exit 77; }
. "$(dirname "$0")/../e2e.sh"

linked_program_folder "$built"
printf '\xd0\xa1\xc3\xf7-\r\n' > "$prog/user/user.ini"   # 小明, no password
# The parent has forbidden the lock at start: its key filter would swallow the Escape below.
printf 'False\r\n\r\nTrue\r\n' > "$prog/user/jiazhang.dat"
folder="$prog/user/小明"
mkdir -p "$folder"

# The alarm: a 440 Hz tone of three seconds. The settings: a new user's, with that alarm.
python3 - "$tmp/alarm.wav" "$folder/小明.dat" <<'PY'
import math, struct, sys, wave
w = wave.open(sys.argv[1], 'wb'); w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
w.writeframes(b''.join(struct.pack('<h', int(12000 * math.sin(2 * math.pi * 440 * i / 44100)))
                       for i in range(44100 * 3)))
w.close()
lines = [' 10040319 ', ' 893468 ', ' 16711680 ', ' 255 ', '0', '0', '0', '0', 'True', 'False',
         'True', '', ' 5 ', ' 3.5 ', 'False', 'False', ' 0 ', 'False', sys.argv[1].replace('/alarm', '/alarm'),
         ' 4 ', '宋体', 'Comic Sans MS', 'Century Gothic', '宋体', '楷体_GB2312', '黑体', 'False', 'china.she']
open(sys.argv[2], 'wb').write(''.join(l + '\r\n' for l in lines).encode('gbk'))
PY
# The event fires on the program's first tick within its minute: this minute while at least 30
# seconds of it are left for the program to come up, else the next one, waited for.
second=$((10#$(date +%S)))
if [ "$second" -gt 30 ]; then
  sleep $((60 - second))
fi
at=$(date '+%Y-%-m-%-d#%-H:%-M')
printf '%s:00#\xb8\xc3\xc6\xf0\xb4\xb2\xc1\xcb#0\r\nD#3:0:00#x#0\r\n' "$at" > "$folder/Time.dat"  # 该起床了
due=$(date -d "$(echo "$at" | sed 's/#/ /')" +%s)

export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw"
unset XDG_CONFIG_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

# The desktop's notification service, on the private bus dbus-run-session gave this script.
notifications="$tmp/notifications.jsonl"
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && /usr/bin/python3 -c 'import gi' 2>/dev/null; then
  /usr/bin/python3 "$(dirname "$0")/notificationservice.py" "$notifications" &
  holder=$!
  for _ in $(seq 1 50); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.Notifications 2>/dev/null \
      | grep -q true && break
    sleep 0.1
  done
fi

"$prog/miroka" -k &
pid=$!
reminder=""
while [ "$(date +%s)" -lt $((due + 60)) ]; do
  reminder=$(xdotool search --onlyvisible --name '^定时提醒：' 2>/dev/null | head -1 || true)
  [ -n "$reminder" ] && break
  sleep 0.2
done
[ -n "$reminder" ] || fail "no reminder window in the minute of the event"
fired=$(date +%s)
[ "$fired" -ge "$due" ] || fail "the reminder came before its minute"
sleep 1.5   # 120 px in 6-px steps every 10 ms: in view after about 0.2 s
eval "$(xdotool getwindowgeometry --shell "$reminder")"
echo "reminder at $X,$Y size ${WIDTH}x$HEIGHT: $(xdotool getwindowname "$reminder")"
[ $((Y + HEIGHT)) -le 1024 ] && [ $((Y + HEIGHT)) -ge $((1024 - 40)) ] || fail "not at the bottom of the screen"
[ $((X + WIDTH)) -ge $((1280 - 40)) ] || fail "not at the right of the screen"
[ -n "$shot" ] && import -window root "$shot"
tail -c 176400 "$tmp/audio.raw" > "$tmp/during.raw"   # the last second

xdotool key --window "$reminder" Escape
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name '^定时提醒：' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^定时提醒：' >/dev/null 2>&1 && fail "the reminder did not leave"
# What is mixed from a quarter second after the window left: silence, or nothing at all once the
# idle sound device has closed. (The last bytes of the file are no measure: a closed device
# writes no silence after the alarm.)
gone=$(stat -c %s "$tmp/audio.raw")
sleep 1
tail -c +$((gone + 44100 + 1)) "$tmp/audio.raw" > "$tmp/after.raw"
kill -0 "$pid" || fail "the program ended"
# The check that fired it goes on once the reminder has closed: the event leaves the file.
grep -q '该起床了' <(iconv -f gbk -t utf-8 "$folder/Time.dat") && fail "the event is still in the events file"
grep -q '^D#3:0:00#x#0' "$folder/Time.dat" || fail "the daily event was lost"

if [ -n "$holder" ]; then
  /usr/bin/python3 - "$notifications" <<'PY' || fail "no desktop notification for the reminder"
import json, sys
sent = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
print("notifications:", sent)
ok = (len(sent) == 1 and sent[0]["app"] == "Miroka" and sent[0]["body"] == "该起床了"
      and sent[0]["title"].startswith("定时提醒：") and sent[0]["icon"] == "io.github.miroka.Miroka")
sys.exit(0 if ok else 1)
PY
fi

python3 - "$tmp/during.raw" "$tmp/after.raw" <<'PY'
import array, math, sys
def rms(path):
    s = array.array('h'); d = open(path, 'rb').read(); s.frombytes(d[: len(d) // 2 * 2])
    return math.sqrt(sum(v * v for v in s) / max(1, len(s)))
during, after = rms(sys.argv[1]), rms(sys.argv[2])
print(f"alarm level while shown {during:.0f}, after closing {after:.0f}")
sys.exit(0 if during > 1000 and after < 50 else 1)
PY
