#!/usr/bin/env bash
# Installs the Debian packages Roadwise builds with, when any is missing; --web adds those of the web
# build (tools/web.sh) and its browser tests, --network those of the measurement under a network's
# faults (tools/network-faults.sh).
set -euo pipefail

packages=(build-essential cmake pkg-config git nlohmann-json3-dev libsqlite3-dev libgtest-dev libgmock-dev
          libbenchmark-dev libbullet-dev libsdl2-dev libgl-dev libegl-dev zlib1g-dev
          libsdl2-ttf-dev libcpp-httplib-dev xvfb xauth libgl1-mesa-dri libtinygltf-dev python3
          libenet-dev redis-server libhiredis-dev libwebsockets-dev
          dpkg-dev appstream desktop-file-utils # the Debian packages' test: their libraries, the desktop checks
          libvorbis-dev libstb-dev espeak-ng # the sound set: its encoder, the decoder the game plays it with, the voice
          clang libclang-rt-14-dev llvm) # the sanitizer builds (llvm: llvm-symbolizer for their reports)
if [ "${1:-}" = --web ]; then
    # The toolchain, the tools that unpack and prepare the libraries' source packages, and the browser.
    packages+=(emscripten dpkg-dev tcl chromium-headless-shell libstb-dev)
    command -v npm >/dev/null || packages+=(npm)
fi
if [ "${1:-}" = --network ]; then
    packages+=(vde2 nftables iproute2)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Roadwise needs these Debian packages; install them as root, then run this again:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
