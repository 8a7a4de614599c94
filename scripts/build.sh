#!/usr/bin/env bash
# Configures (once) and builds the project into build/; the program folder is build/program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_BUILD:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "$(nproc)"
