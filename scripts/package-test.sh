#!/usr/bin/env bash
# The Debian package as a family meets it: scripts/package.sh builds it, lintian finds no error,
# it holds what it should; then, as root on this machine, apt installs it, a fresh user starts
# /usr/bin/miroka on a virtual screen and logs in by typing until the main window shows,
# miroka-tool reads 好, and apt's purge leaves nothing under /usr but keeps the user's records.
# The install half needs root: without it, it says so and stops after the checks of the file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MIROKA_BUILD:-$root/build}
# As root the program is started too: on a virtual screen of its own.
if [ "$(id -u)" -eq 0 ] && [ -z "${MIROKA_PACKAGE_SCREEN:-}" ]; then
  exec bash "$root/tests/xvfb.sh" env MIROKA_PACKAGE_SCREEN=1 bash "$0" "$@"
fi
started=$SECONDS
. "$root/tests/e2e.sh"

deb=$("$root/scripts/package.sh")
[ "$(echo "$deb" | wc -l)" = 1 ] && [ -f "$deb" ] || fail "no single package: $deb"
version=$(sed -n 's/^project(Miroka VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ "$(basename "$deb")" = "miroka_${version}_amd64.deb" ] || fail "package named $(basename "$deb")"
echo "Built $deb ($(du -h "$deb" | cut -f1)) in $((SECONDS - started)) s"

# 1. lintian: no error (warnings are shown, not fatal).
lintian --fail-on error "$deb" || fail "lintian reports errors"
echo "PASS: lintian reports no error"

# 2. What the package holds, and what it asks for.
dpkg-deb --contents "$deb" | awk '{ p = $6; if ($7 == "->") p = p " -> " $8; print p }' \
  | sed 's|/$||' > "$tmp/contents"
id=io.github.miroka.Miroka
for path in ./usr/bin/miroka "./usr/bin/miroka-tool -> ../lib/miroka/miroka-tool" \
  ./usr/lib/miroka/miroka ./usr/lib/miroka/miroka-tool ./usr/lib/miroka/ciyu \
  ./usr/lib/miroka/xuehanzi.jpg ./usr/lib/miroka/tables/pinyin.txt ./usr/lib/miroka/61524903 \
  ./usr/lib/miroka/pic/china.she ./usr/lib/miroka/miroka-fonts.conf ./usr/lib/miroka/launcher.path \
  ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/$id.svg ./usr/share/icons/hicolor/48x48/apps/$id.png \
  ./usr/share/icons/hicolor/256x256/apps/$id.png \
  ./usr/share/doc/miroka/copyright ./usr/share/doc/miroka/changelog.gz \
  ./usr/share/man/man1/miroka.1.gz ./usr/share/man/man1/miroka-tool.1.gz; do
  grep -qxF "$path" "$tmp/contents" || fail "the package lacks $path"
done
grep -q '^\./usr/lib/miroka/user' "$tmp/contents" && fail "the package ships a user/ folder"
outside=$(grep -v -e '^\./$' -e '^\./usr$' -e '^\./usr/' "$tmp/contents" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/miroka/launcher.path > "$tmp/launcher.path"
[ "$(cat "$tmp/launcher.path")" = /usr/bin/miroka ] || fail "the autostart target is $(cat "$tmp/launcher.path")"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6widgets6 libsdl2-mixer libatspi2.0-0 libqt6sql6-sqlite \
  qt6-translations-l10n fonts-arphic-ukai fonts-sil-andika at-spi2-core timgm6mb-soundfont; do
  case ", $depends" in *", $dep"*) ;; *) fail "Depends lacks $dep: $depends" ;; esac
done
echo "PASS: contents, the autostart target, dependencies"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: installing, starting and purging the package needs root (took $((SECONDS - started)) s)"
  exit 0
fi

# 3. The install, from the file, with apt resolving what it needs.
snapshot() { find /usr -path '*/__pycache__' -prune -o -print | sort; }
snapshot > "$tmp/usr-before"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" \
  > "$tmp/apt-install.log" 2>&1 || { cat "$tmp/apt-install.log"; fail "apt-get install"; }
[ "$(dpkg-query -W -f '${Version}' miroka)" = "$version" ] || fail "installed version"
[ ! -e /usr/lib/miroka/user ] || fail "the install made /usr/lib/miroka/user"
[ "$(miroka-tool --version)" = "miroka-tool $version" ] || fail "miroka-tool --version: $(miroka-tool --version)"
echo "PASS: apt-get install"

# 4. A fresh user (a home of their own, not root) starts the program from the menu's command,
# waits out the start-up overlay, types a name and sees the main window.
user=65534
home="$tmp/fresh home"
mkdir -m 700 "$home" && chown "$user:$user" "$home"
chmod 755 "$tmp"
as_user() {
  setpriv --reuid=$user --regid=$user --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home" LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy "$@"
}
as_user /usr/bin/miroka >"$tmp/miroka.log" 2>&1 &
pid=$!
login=$(wait_window "^登录-Miroka v${version//./\\.}\$" 60) || { cat "$tmp/miroka.log"; fail "no login window"; }
sleep 11  # the start-up overlay stays for 10 seconds
kill -0 "$pid" 2>/dev/null || { cat "$tmp/miroka.log"; fail "the program ended during the overlay"; }
xdotool windowfocus --sync "$login"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "小明"
xdotool key Return
wait_window '^小明- Miroka$' 60 >/dev/null || { cat "$tmp/miroka.log"; fail "no main window"; }
own="$home/.local/share/miroka"
[ -f "$own/user/小明/hanzi.txt" ] || fail "no records in $own/user"
[ "$(stat -c %u "$own/user/小明/hanzi.txt")" = $user ] || fail "the records are not the user's"
[ "$(readlink "$own/ciyu")" = /usr/lib/miroka/ciyu ] || fail "the data is not the installed one"
[ ! -e /usr/lib/miroka/user ] || fail "the program wrote into /usr/lib/miroka"
grep -qxF 'Exec="/usr/bin/miroka" -k' "$home/.config/autostart/Miroka.desktop" \
  || fail "autostart entry: $(cat "$home/.config/autostart/Miroka.desktop" 2>&1)"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
echo "PASS: a fresh user logs in to the main window, records in their own folder, autostart at /usr/bin/miroka"

# A second user, root this time, gets a folder of their own too: the installed one stays
# read-only even for those who could write it.
root_home="$tmp/root home"
mkdir -m 700 "$root_home"
HOME="$root_home" XDG_RUNTIME_DIR="$root_home" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
  /usr/bin/miroka >"$tmp/miroka-root.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do [ -d "$root_home/.local/share/miroka/user" ] && break; sleep 0.1; done
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$tmp/miroka-root.log"; fail "the program did not keep running for root"; }
[ "$(readlink "/proc/$pid/exe")" = "$root_home/.local/share/miroka/miroka" ] \
  || fail "root runs $(readlink "/proc/$pid/exe")"
kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
[ ! -e /usr/lib/miroka/user ] || fail "root's start wrote into /usr/lib/miroka"
[ -f "$own/user/小明/hanzi.txt" ] || fail "the first user's records went"
echo "PASS: a second user (root) gets a folder of their own"

# 5. The companion on the PATH reads from the installed tables.
reading=$(as_user miroka-tool reading 好)
[ "$reading" = hǎo ] || fail "miroka-tool reading 好 answers '$reading'"
echo "PASS: miroka-tool reading 好 answers hǎo"

# 6. The purge takes back everything under /usr and leaves the user's folder alone.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q miroka > "$tmp/apt-purge.log" 2>&1 \
  || { cat "$tmp/apt-purge.log"; fail "apt-get purge"; }
dpkg-query -W -f '${Status}' miroka 2>/dev/null | grep -q installed && fail "still installed"
snapshot > "$tmp/usr-after"
left=$(comm -13 "$tmp/usr-before" "$tmp/usr-after" | head -5)
[ -z "$left" ] || fail "the purge left under /usr: $left"
[ -f "$own/user/小明/hanzi.txt" ] || fail "the purge removed the user's records"
echo "PASS: apt-get purge leaves nothing under /usr and keeps $own"
echo "The package test took $((SECONDS - started)) s"
