#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/roadwise "$@"
fi
echo "No display: playing the first lesson headless with the scripted driver (build/bin/roadwise --help)." >&2
exec build/bin/roadwise --headless --autopilot good --seconds 60 "$@"
