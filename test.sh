#!/usr/bin/env bash
# Sets up what is missing, builds, generates the data and runs every test; then builds the Debian
# package, installs, starts and purges it (scripts/package-test.sh), unless MIROKA_PACKAGE=0; then
# builds the whole project again with the sanitizers and runs there the tests, a scripted run of
# each program and the loaders' fuzzers (scripts/sanitize.sh), unless MIROKA_SANITIZE=0.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/data.sh"
# A test that fails is run once more before the run counts it failed: the end-to-end tests drive
# real windows on a virtual screen, and on a busy two-core machine a window can come late.
(cd "${MIROKA_BUILD:-$root/build}" \
  && ctest --output-on-failure --timeout 600 -j "$(nproc)" --repeat until-pass:2 "$@")
if [ "${MIROKA_PACKAGE:-1}" != 0 ]; then
  "$root/scripts/package-test.sh"
fi
if [ "${MIROKA_SANITIZE:-1}" != 0 ]; then
  "$root/scripts/sanitize.sh" "$@"
fi
