#!/usr/bin/env bash
# Sets up what is missing, then starts Miroka.
#   ./run.sh                          start the program on this display
#   ./run.sh --xvfb-screenshot F.png  start it on a virtual screen, save a screenshot, stop it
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
  echo "Starting Miroka on a virtual screen; screenshot in $wait_s s to $shot"
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" "${@:4}" & pid=$!
    sleep "$3"; import -window root "$2"; kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
  ' _ "$program" "$shot" "$wait_s" "${args[@]}"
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
