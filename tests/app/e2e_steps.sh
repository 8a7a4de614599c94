#!/usr/bin/env bash
# End to end on a virtual screen with real sound: the real program with the generated data logs
# the first user in by itself ("-k"), three real clicks on "下一个" step through the first lesson,
# and SDL's disk driver records what left the mixer: three syllables must be heard.
# Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).  e2e_steps.sh PROGRAM_FOLDER [SCREENSHOT]
set -euo pipefail
built=$1
shot=${2:-}
[ -f "$built/tables/pinyin.txt" ] && [ -f "$built/xuehanzi.jpg" ] || { echo "no generated data in $built (run scripts/data.sh)"; exit 77; }
. "$(dirname "$0")/../e2e.sh"

# A program folder of our own: the executable copied, the read-only data linked, a fresh user/.
linked_program_folder "$built"
printf '\xd0\xa1\xc3\xf7-\r\n' > "$prog/user/user.ini"   # 小明, no password

export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw"
unset XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

"$prog/miroka" -k &
pid=$!
main=""
for _ in $(seq 1 150); do
  main=$(xdotool search --onlyvisible --name '^小明- Miroka$' 2>/dev/null | head -1 || true)
  [ -n "$main" ] && break
  sleep 0.2
done
[ -n "$main" ] || fail "no main window after the automatic login"
sleep 2
eval "$(xdotool getwindowgeometry --shell "$main")"   # X, Y of the window's client area
menu=22
# "下一个" sits at (395, 156) size 61 × 28 in the learning area, which starts 2 px below the
# menu bar (about 22 px high) and 3 px from the left: aim at its centre.
bx=$((X + 3 + 395 + 30)); by=$((Y + menu + 2 + 156 + 14))
[ -f "$tmp/audio.raw" ] || fail "SDL's disk output was not opened"
# The device opened once the login window was drawn and closed again while nothing played; the
# first click opens it anew and the disk driver then starts a new file. A device still open
# would keep writing to the removed one, and no sound would be found.
rm "$tmp/audio.raw"
# The pointer is moved once: "--sync" with the pointer already in place waits for a motion that
# never comes, and the clicks would then lie so far apart that the device closes between them.
xdotool mousemove --sync "$bx" "$by"
for _ in 1 2 3; do
  xdotool click 1
  sleep 1.5
done
sleep 0.5
[ -n "$shot" ] && import -window root "$shot"
kill -0 "$pid" || fail "the program ended while stepping"

# Count the sounds after the first click: runs of 10 ms frames above -40 dBFS, separated by
# at least 300 ms of quiet.
[ -f "$tmp/audio.raw" ] || fail "the clicks did not open the sound device"
python3 - "$tmp/audio.raw" 0 <<'PY'
import array, math, sys
data = open(sys.argv[1], 'rb').read()[int(sys.argv[2]) // 4 * 4:]
s = array.array('h'); s.frombytes(data[: len(data) // 2 * 2])
frame = 441 * 2  # 10 ms of stereo samples at 44.1 kHz
loud = []
for i in range(0, len(s) - frame, frame):
    chunk = s[i:i + frame]
    rms = math.sqrt(sum(v * v for v in chunk) / frame)
    loud.append(rms > 32768 * 10 ** (-40 / 20))
bursts, quiet = 0, 1000
for on in loud:
    if on:
        if quiet >= 30:
            bursts += 1
        quiet = 0
    else:
        quiet += 1
print(f"{bursts} sounds in {len(loud) / 100:.1f} s after the first click")
sys.exit(0 if bursts == 3 else 1)
PY
