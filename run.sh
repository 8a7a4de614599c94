#!/usr/bin/env bash
# Sets up what is missing, then starts Miroka.
#   ./run.sh                          start the program on this display
#   ./run.sh --xvfb-screenshot F.png  start it on a virtual screen with a demonstration user,
#                                     save a screenshot of the main window, stop it
#   ./run.sh [--xvfb-screenshot F.png] [-- ARGS]   ARGS go to the program ("/h", "-k")
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
shot=""; wait_s=${MIROKA_SHOT_SECONDS:-14}; args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --xvfb-screenshot) shot=$(realpath -m "$2"); shift 2 ;;
    --) shift; args=("$@"); break ;;
    *) args+=("$1"); shift ;;
  esac
done

"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/data.sh"
program="${MIROKA_BUILD:-$root/build}/program/miroka"

if [ -n "$shot" ]; then
  # The picture shows the main window: a demonstration child, 小明, logs in by itself ("-k") in a
  # program folder of its own (the program copied, the data linked, a user folder of its own),
  # with its own home, runtime and temporary folders, so that neither the family's user list,
  # its autostart entry nor a running Miroka is touched. All of it is removed afterwards.
  demo=$(mktemp -d)
  holder=""
  trap 'if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi; rm -rf "$demo"' EXIT
  built=$(dirname "$program")
  mkdir -p "$demo/program/user" "$demo/home" "$demo/tmp"
  mkdir -m 700 "$demo/run"
  for f in "$built"/*; do
    case "$(basename "$f")" in miroka|user) ;; *) ln -s "$f" "$demo/program/" ;; esac
  done
  cp "$program" "$demo/program/miroka"
  printf '\xd0\xa1\xc3\xf7-\r\n' > "$demo/program/user/user.ini"  # 小明, in GBK
  [ ${#args[@]} -gt 0 ] || args=(-k)
  # The closed lock's program guard may end nothing but this idle holder's children.
  sleep 600 & holder=$!
  echo "Starting Miroka on a virtual screen; screenshot in $wait_s s to $shot"
  HOME="$demo/home" XDG_RUNTIME_DIR="$demo/run" XDG_CONFIG_HOME="$demo/home/.config" \
  MIROKA_GUARD_ROOT=$holder SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    TMPDIR="$4" "$1" "${@:5}" & pid=$!
    sleep "$3"; import -window root "$2"; kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  ' _ "$demo/program/miroka" "$shot" "$wait_s" "$demo/tmp" "${args[@]}"
  echo "Saved $shot"
  exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MSG
There is no display to show Miroka on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop session, or run it on a virtual screen and look at a screenshot:
    ./run.sh --xvfb-screenshot miroka.png
MSG
  exit 1
fi
exec "$program" "${args[@]}"
