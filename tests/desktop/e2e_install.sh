#!/usr/bin/env bash
# The install as a user meets it, on a virtual screen: into a temporary prefix (with a space in
# it), the desktop entry and the metainfo pass their validators, the icon theme has every size,
# the installed launcher starts the program from the installed folder to its login window, the
# autostart start points the autostart entry at the launcher, and the uninstall takes everything
# back but the children's records.
# Run as root, it also starts the launcher as another user who may not write the program
# folder: that user gets a program folder of their own.
# Run on a virtual screen (tests/xvfb.sh, see CMakeLists.txt).
#   e2e_install.sh BUILD_FOLDER SOURCE_FOLDER [SCREENSHOT]
set -euo pipefail
build=$1
source=$2
shot=${3:-}
[ -f "$build/program/tables/pinyin.txt" ] && [ -f "$build/program/ciyu" ] \
  || { echo "no generated data in $build/program (run scripts/data.sh)"; exit 77; }
. "$(dirname "$0")/../e2e.sh"

id=io.github.miroka.Miroka
prefix="$tmp/my prefix"
manifest="$build/install_manifest_miroka.txt"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"

install_it() {
  cmake --install "$build" --prefix "$prefix" --component miroka >"$tmp/install.log" \
    || { cat "$tmp/install.log"; fail "the install failed"; }
}
uninstall_it() {
  cmake -DMANIFEST="$manifest" -P "$source/data/desktop/uninstall.cmake" >"$tmp/uninstall.log" \
    || { cat "$tmp/uninstall.log"; fail "the uninstall failed"; }
  rm -f "$manifest"
}

# 1. What the install puts in place, and that nothing is left after the uninstall.
install_it
entry="$prefix/share/applications/$id.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -qxF "Exec=\"$prefix/bin/miroka\"" "$entry" || fail "Exec: $(grep ^Exec "$entry")"
grep -qxF "Icon=$id" "$entry" || fail "Icon: $(grep ^Icon "$entry")"
[ -x "$prefix/bin/miroka" ] || fail "no launcher"
[ -x "$prefix/lib/miroka/miroka" ] && [ -x "$prefix/lib/miroka/miroka-tool" ] || fail "no executables"
for item in ciyu xuehanzi.jpg tables/pinyin.txt 61524903 pic/china.she miroka.ico miroka-fonts.conf; do
  [ -e "$prefix/lib/miroka/$item" ] || fail "the program folder lacks $item"
done
[ -d "$prefix/lib/miroka/user" ] && [ -z "$(ls -A "$prefix/lib/miroka/user")" ] || fail "user/ is not an empty folder"
[ "$(cat "$prefix/lib/miroka/launcher.path")" = "$prefix/bin/miroka" ] || fail "launcher.path"
head -c 300 "$prefix/share/icons/hicolor/scalable/apps/$id.svg" | grep -q '<svg' || fail "no SVG icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x$size" ] || fail "icon $png"
done
uninstall_it
left=$(cd "$prefix" 2>/dev/null && find . -mindepth 1 | head -5 || true)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "PASS: install, validators, icon sizes, uninstall leaves nothing"

# 2. The installed launcher starts the installed program to its login window; the autostart
# start ("-k", the first user logs in by itself) writes the autostart entry for the launcher.
install_it
"$prefix/bin/miroka" &
pid=$!
wait_window '^登录-Miroka v2\.1\.652$' 60 >/dev/null || fail "no login window"
[ "$(readlink "/proc/$pid/exe")" = "$prefix/lib/miroka/miroka" ] || fail "runs $(readlink "/proc/$pid/exe")"
[ -n "$shot" ] && { sleep 1; import -window root "$shot"; }
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

printf '\xd0\xa1\xc3\xf7-\r\n' > "$prefix/lib/miroka/user/user.ini"   # 小明, no password
"$prefix/bin/miroka" -k &
pid=$!
wait_window '^小明- Miroka$' 60 >/dev/null || fail "no main window"
# This virtual screen has no notification area: the main window says so.
[ -n "$shot" ] && { sleep 2; import -window root "${shot%.png}-main.png"; }
autostart="$HOME/.config/autostart/Miroka.desktop"
grep -qxF "Exec=\"$prefix/bin/miroka\" -k" "$autostart" || fail "autostart entry: $(cat "$autostart" 2>&1)"
[ -f "$prefix/lib/miroka/user/小明/hanzi.txt" ] || fail "no user folder in the installed program folder"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""

# The children's records stay; everything else goes, the autostart entry with it.
uninstall_it
[ -f "$prefix/lib/miroka/user/小明/hanzi.txt" ] || fail "the uninstall removed the children's records"
left=$(cd "$prefix" && find . -mindepth 1 -not -path './lib' -not -path './lib/miroka' \
  -not -path './lib/miroka/user' -not -path './lib/miroka/user/*' | head -5)
[ -z "$left" ] || fail "the uninstall left: $left"
[ ! -e "$autostart" ] || fail "the autostart entry for the removed launcher is still there"
echo "PASS: installed launcher, login window, autostart at the launcher, uninstall keeps records"

# 3. A user who may not write the installed program folder (a system install) gets one of their
# own: a writable user/, the data linked, the executables copied.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  install_it
  chmod 755 "$tmp"
  before=$(ls -AR "$prefix/lib/miroka/user")
  other="$tmp/other"
  mkdir -m 700 "$other" && chown 65534:65534 "$other"
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$other" XDG_RUNTIME_DIR="$other" \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/miroka" >/dev/null 2>&1 &
  pid=$!
  own="$other/.local/share/miroka"
  for _ in $(seq 1 100); do [ -d "$own/user" ] && break; sleep 0.1; done
  sleep 2
  kill -0 "$pid" 2>/dev/null || fail "the program did not keep running for the other user"
  [ "$(readlink "/proc/$pid/exe")" = "$own/miroka" ] || fail "runs $(readlink "/proc/$pid/exe")"
  [ "$(stat -c %u "$own/user")" = 65534 ] || fail "the other user's user/ is not theirs"
  [ "$(readlink "$own/ciyu")" = "$prefix/lib/miroka/ciyu" ] || fail "the data is not linked"
  [ "$(ls -AR "$prefix/lib/miroka/user")" = "$before" ] || fail "the installed user/ changed"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
  uninstall_it
  echo "PASS: a user who may not write the installed folder gets a program folder of their own"
fi
