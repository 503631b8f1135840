#!/usr/bin/env bash
# The Debian packages of the game and the room server, made from a build as it stands (cpack installs
# what the build made; nothing is rebuilt), unpacked into a scratch root and run from there: the
# installed game plays the first lesson headless with the content installed beside it (and fails once
# that content loses the lesson), and the installed room server answers /health.
#
#   tools/package-test.sh [--build DIR]     (DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
[ "${1:-}" = --build ] && build=$2
build=$(cd "$build" && pwd)
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package test: $*" >&2
    exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" >"$work/cpack.log") ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
root=$work/root
for package in roadwise roadwise-room-server; do
    deb=$(ls "$work"/packages/"${package}"_*.deb 2>/dev/null | head -n 1)
    [ -n "$deb" ] || fail "no package $package in $(ls "$work/packages")"
    [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb is not the package $package"
    [ -n "$(dpkg-deb -f "$deb" Depends)" ] || fail "$package names no libraries it depends on"
    dpkg-deb -x "$deb" "$root"
    echo "$package: $(dpkg-deb -f "$deb" Version), $(du -k "$deb" | cut -f1) KiB"
done

# What the desktop reads of the game.
for file in usr/share/applications/org.roadwise.Roadwise.desktop usr/share/metainfo/org.roadwise.Roadwise.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/org.roadwise.Roadwise.svg usr/lib/roadwise/roadwise_window_game.so \
    etc/roadwise/roomserver.conf usr/lib/systemd/system/roadwise-room-server.service; do
    [ -f "$root/$file" ] || fail "the packages install no $file"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/org.roadwise.Roadwise.desktop" ||
        fail "the desktop entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.roadwise.Roadwise.metainfo.xml" >/dev/null ||
        fail "the AppStream metadata is not valid"
fi

# The installed game, with nothing pointing it at a content folder.
unset ROADWISE_CONTENT
game=$root/usr/bin/roadwise
"$game" --version | grep -qx "roadwise [0-9.]*" || fail "roadwise --version says '$("$game" --version)'"
"$game" --headless --seconds 60 --autopilot good --data-dir "$work/data" >"$work/lesson.log" ||
    fail "the installed game did not play the first lesson: $(tail -n 3 "$work/lesson.log")"
"$game" prefs dump --data-dir "$work/data" | python3 -c '
import json, sys
sys.exit(0 if json.load(sys.stdin)["0_LevelFinished"]["value"] == 1 else 1)' ||
    fail "the installed game played the first lesson but did not finish it"
rm "$root/usr/share/roadwise/Content/Scenes/Level1.json"
if "$game" --headless --seconds 60 --autopilot good --data-dir "$work/again" >"$work/lost.log" 2>&1; then
    fail "the installed game played on without its installed lesson: it reads another content folder"
fi

# The installed room server with its installed settings, on free ports of this machine.
roomserver=$root/usr/bin/roomserver
"$roomserver" --version | grep -qx "roomserver [0-9.]*" || fail "roomserver --version says '$("$roomserver" --version)'"
read -r udp http < <(python3 -c '
import socket
u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); u.bind(("127.0.0.1", 0))
t = socket.socket(); t.bind(("127.0.0.1", 0))
print(u.getsockname()[1], t.getsockname()[1])')
"$roomserver" --config "$root/etc/roadwise/roomserver.conf" --port "$udp" --http-port "$http" 2>"$work/server.log" &
server=$!
for _ in $(seq 100); do
    health=$(python3 -c "
import urllib.request
print(urllib.request.urlopen('http://127.0.0.1:$http/health', timeout=2).read().decode().strip())" 2>/dev/null) &&
        break
    sleep 0.1
done
[ "${health:-}" = ok ] || fail "the installed room server did not answer /health: $(cat "$work/server.log")"
echo "package test: passed (the installed game finished the first lesson; the installed room server is healthy)"
