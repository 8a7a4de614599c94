#!/usr/bin/env bash
# A short scripted run of each program built with the sanitizers, on a virtual screen: the
# program logs the first user in, steps through the lesson and is ended the way a logout ends it;
# the companion runs its commands over the generated data; the page helper loads the help page
# and reports it. A sanitizer report, or a run that does not end well, fails.
# Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).  programruns.sh PROGRAM_FOLDER
set -euo pipefail
built=$1
[ -f "$built/tables/pinyin.txt" ] && [ -f "$built/xuehanzi.jpg" ] || { echo "no generated data in $built (run scripts/data.sh)"; exit 77; }
. "$(dirname "$0")/../tests/e2e.sh"

linked_program_folder "$built"
printf '\xd0\xa1\xc3\xf7-\r\n' > "$prog/user/user.ini"   # 小明, no password
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
# A sanitizer's own exit status, so that it cannot pass for a command's ordinary failure.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}:exitcode=86"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}:exitcode=86"

# clean LOG WHAT: no sanitizer report in the log.
clean() {
  if grep -qE 'runtime error:|ERROR: AddressSanitizer|SUMMARY: (Address|UndefinedBehavior)Sanitizer' "$1"; then
    cat "$1" >&2
    fail "$2: the sanitizers reported a fault"
  fi
}

echo "== miroka: log in, step, end as a logout does"
"$prog/miroka" -k 2>"$tmp/miroka.log" &
pid=$!
main=$(wait_window '^小明- Miroka$' 60) || { cat "$tmp/miroka.log" >&2; fail "no main window"; }
sleep 2
eval "$(xdotool getwindowgeometry --shell "$main")"
# "下一个" in the learning area, below the menu bar (see tests/app/e2e_steps.sh).
for _ in 1 2 3; do
  xdotool mousemove --sync $((X + 3 + 395 + 30)) $((Y + 22 + 2 + 156 + 14)) click 1
  sleep 1
done
kill -0 "$pid" || { cat "$tmp/miroka.log" >&2; fail "the program ended while stepping"; }
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
clean "$tmp/miroka.log" miroka
[ "$status" -eq 0 ] || { cat "$tmp/miroka.log" >&2; fail "miroka ended with status $status"; }

echo "== miroka-tool: the companion's commands"
tool="$prog/miroka-tool"
printf 'D#8:00:00#起床#0\r\n2026-12-31#23:59:00#新年#0\r\n' > "$tmp/Time.dat"
container=$(find -L "$prog/61524903" -type f -print -quit)
while IFS= read -r line; do
  # shellcheck disable=SC2086  # each line is one command and its words
  eval "set -- $line"
  status=0
  "$tool" "$@" >"$tmp/tool.out" 2>"$tmp/tool.log" </dev/null || status=$?
  clean "$tmp/tool.log" "miroka-tool $line"
  [ "$status" -ne 86 ] && [ "$status" -lt 128 ] || fail "miroka-tool $line: status $status"
done <<EOF
reading 银行行长说他有100个苹果
readings 行
syllable 好
chinese 你好ABC
lessons "$prog/xuehanzi.jpg"
classify 好
digest 好
soundkey hǎo
soundfile hǎo --female
reading-at 重庆重要 3
speak-plan 银行的行长走了2.5公里
details 好
words 好 5
strokes 8
drill add 10 7
drill div 20 3
announce "2026-12-13 08:30:00" --date --half --greeting 早上好
timed-events "$tmp/Time.dat" "2026-12-31 23:59:00"
extract "$container" "$tmp/extracted"
EOF
printf '银行行长说他长大了' | "$tool" context-readings >/dev/null 2>"$tmp/tool.log" || true
clean "$tmp/tool.log" "miroka-tool context-readings"

echo "== miroka-web: the help page, loaded and reported"
if [ -x "$prog/miroka-web" ]; then
  status=0
  timeout 120 "$prog/miroka-web" --print-loaded --caption=帮助 -- "file://$prog/help.html" \
    >"$tmp/web.out" 2>"$tmp/web.log" || status=$?
  clean "$tmp/web.log" miroka-web
  [ "$status" -eq 0 ] && grep -q '"ok":true' "$tmp/web.out" \
    || { cat "$tmp/web.log" "$tmp/web.out" >&2; fail "miroka-web ended with status $status"; }
else
  echo "miroka-web is not built"
fi
echo "all three programs ran clean"
