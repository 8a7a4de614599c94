#!/usr/bin/env bash
# Sets up what is missing, builds, generates the data and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/data.sh"
cd "${MIROKA_BUILD:-$root/build}"
ctest --output-on-failure --timeout 600 -j "$(nproc)" "$@"
