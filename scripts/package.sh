#!/usr/bin/env bash
# Makes the Debian package build/miroka_<version>_amd64.deb from the normal build: builds what is
# missing and generates the data first, then CPack's DEB generator packs the install under /usr.
# Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_BUILD:-$root/build}
"$root/scripts/build.sh" >&2
"$root/scripts/data.sh" >&2
# One package in the folder at a time, so that ./build/miroka_*.deb names it.
rm -f "$build"/miroka_*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >&2)
# The staging copy of the program folder is not needed once packed.
rm -rf "$build/_CPack_Packages"
ls "$build"/miroka_*_amd64.deb
