#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, 1280 × 1024 in 24 bits. Xvfb picks a free
# display number itself (-displayfd), so tests started together never race for one, as
# `xvfb-run -a` does when two of them look for a free number at the same moment. -noreset: an X
# server resets when its last client leaves and refuses connections meanwhile, so a program
# started just after a short-lived client (xdpyinfo, xdotool) could not open the display.
#   xvfb.sh COMMAND [ARGUMENTS...]
set -u
dir=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 1 150); do
  [ "$(wc -l < "$dir/display")" -ge 1 ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ "$(wc -l < "$dir/display")" -lt 1 ]; then
  echo "xvfb.sh: the virtual screen did not start" >&2
  cat "$dir/log" >&2
  kill "$server" 2>/dev/null
  rm -rf "$dir"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$dir"
exit "$status"
