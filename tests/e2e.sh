# Sourced by the end-to-end scripts: a temporary folder that goes away on exit together with the
# processes they started ($pid and $holder), fail, a program folder of their own, and waiting for
# a window on the virtual screen.
tmp=$(mktemp -d)
# Whatever the programs started here leave in the temporary folder goes with it.
export TMPDIR="$tmp"
pid=""
holder=""
cleanup() {
  for p in $pid $holder; do
    if kill -0 "$p" 2>/dev/null; then kill "$p"; wait "$p" 2>/dev/null || true; fi
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A program folder of our own from the built one ($1): the executable copied, the read-only data
# linked, a fresh user/. Sets prog.
linked_program_folder() {
  prog="$tmp/program"
  mkdir -p "$prog/user"
  for f in "$1"/*; do
    case "$(basename "$f")" in miroka|user) ;; *) ln -s "$f" "$prog/" ;; esac
  done
  cp "$1/miroka" "$prog/miroka"
}

# Waits up to $2 seconds for a visible window whose name matches $1; prints its id.
wait_window() {
  local deadline=$((SECONDS + $2)) id
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}
