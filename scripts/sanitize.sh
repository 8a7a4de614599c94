#!/usr/bin/env bash
# Builds the whole project a second time, with clang and AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-asan/ (the normal build stays as it is), then runs there
# the test suite, a short scripted run of each program and the loaders' fuzzers.
#
#   scripts/sanitize.sh [ctest arguments...]
#
# The data the tests read is linked from the normal build's program folder, so scripts/build.sh
# and scripts/data.sh run first. MIROKA_FUZZ_SECONDS (default 30) is each fuzzer's time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_ASAN_BUILD:-$root/build-asan}
normal=${MIROKA_BUILD:-$root/build}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Coverage for the fuzzers, which link the same libraries as the tests: without it they could only
# see their own few lines. The other executables run with it, unused.
coverage="-fsanitize=fuzzer-no-link"
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root
  # The line tables would otherwise tie every object to this checkout's folder, and a fresh
  # checkout (CI's) would build everything again.
  export CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$build/build.ninja" ]; then
  # Its own build type: -O1 compiles faster than the release build's -O2 and keeps the
  # sanitizers' stacks readable; line tables only, enough for them to name file and line.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Sanitize \
    -DCMAKE_CXX_COMPILER=clang++-16 "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$sanitizers $coverage -O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    -DMIROKA_FUZZ=ON -DMIROKA_BENCH=OFF
fi
# The generated data is shared with the normal build through links in the program folder. They
# go while building, so that nothing the build writes can land in the normal build's folder, and
# come back afterwards for whatever the build did not make itself (never user/).
program="$build/program"
[ -d "$program" ] && find "$program" -maxdepth 2 -type l -delete
nice cmake --build "$build" --parallel "$(nproc)"
if [ -d "$normal/program" ]; then
  for f in "$normal/program"/*; do
    name=$(basename "$f")
    [ "$name" = user ] || [ -e "$program/$name" ] || ln -s "$f" "$program/$name"
  done
  # pic/ is made by both builds: the generated pictures and tunes go in one by one.
  for f in "$normal/program/pic"/*; do
    [ -e "$f" ] && { [ -e "$program/pic/$(basename "$f")" ] || ln -s "$f" "$program/pic/"; }
  done
fi

# Leak reports are off: Qt, fontconfig and the web engine keep what they allocate for the life
# of the process, and their reports would drown everything else. The web engine's own code
# (Chromium) frees objects through pointers of a smaller type inside Qt's library, which no
# code of ours can reach: that one check is left out.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Reports name file and line through the symbolizer.
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
export MIROKA_FUZZ_SECONDS=${MIROKA_FUZZ_SECONDS:-30}
cd "$build"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
