#!/usr/bin/env bash
# Generates the program's built-in data into the program folder, from the packages that
# scripts/deps.sh installed. Each step runs once; bump its version token to make it run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_BUILD:-$root/build}
export MIROKA_CACHE=${MIROKA_CACHE:-$HOME/.cache/miroka}
program="$build/program"
stamps="$build/data-stamps"
mkdir -p "$stamps"

# step NAME VERSION COMMAND...: runs COMMAND unless NAME was already made at VERSION.
step() {
  local name=$1 version=$2; shift 2
  if [ "$(cat "$stamps/$name" 2>/dev/null)" = "$version" ]; then return 0; fi
  echo "Generating $name"
  "$@"
  echo "$version" > "$stamps/$name"
}

gen="$build/tools/miroka-gen"
[ -x "$gen" ] || exit 0

# The learned rules and the reviewed lists are part of the source: a change makes its step run again.
digest_of() { { cat "$@" 2>/dev/null || true; } | md5sum | cut -c1-12; }
# Steps, in dependency order (later steps may read what earlier ones wrote); the tables hold the
# readings the reviewed words need.
step tables "3-$(digest_of "$root/tools/polyphone/reviewedwords.txt")" "$gen" tables "$program"
step polyphonic "2-$(digest_of "$root/tools/polyphone/reviewedwords.txt")" "$gen" polyphonic "$program"
rules=$(digest_of "$root/tools/polyphone/contextrules.txt" "$root/tools/polyphone/reviewedwords.txt")
step words "4-$rules" "$gen" words "$program"
step template 1 "$gen" template "$program"
step animations 1 "$gen" animations "$program"
step database "2-$(digest_of "$root/tools/gen/data/childwords.txt")" "$gen" database "$program"
step sounds 3 "$gen" sounds "$program"
step desk "1-$(digest_of "$root"/data/desk/*.svg "$root/tools/gen/gendesk.cpp")" "$gen" desk "$program"
