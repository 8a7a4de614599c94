#!/usr/bin/env bash
# Configures (once) and builds the project into build/; the program folder is build/program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_BUILD:-$root/build}
launcher=()
if command -v ccache >/dev/null; then
  # Paths below the checkout hash alike, so other checkouts of the project share the cache.
  export CCACHE_BASEDIR=$root
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
cmake --build "$build" --parallel "$(nproc)"
