#!/usr/bin/env bash
# Renders each lesson's loading picture, Content/Pictures/Level<n>.png (640 x 360), from the camera
# pose of its "loadingView" in Content/Levels.json, in a window on a virtual display. Run it after
# adding a lesson or moving its camera, and commit the pictures; the game shows them on its loading
# screen.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh >/dev/null
cmake --build build --target content >/dev/null
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
build/bin/roadwise prefs set currentSelectedCar 15 --type int --data-dir "$data"
mkdir -p Content/Pictures
for scene in $(grep -o '"Level[0-9]*"' Content/Scenes/BuildOrder.json | tr -d '"'); do
  ROADWISE_QUALITY=High SDL_AUDIODRIVER=dummy xvfb-run -a build/bin/roadwise --scene "$scene" \
    --view LoadingView --window-size 640x360 --frame-dt 0.1 --at 1 \
    --screenshot "Content/Pictures/$scene.png" --data-dir "$data" >/dev/null
  echo "Content/Pictures/$scene.png"
done
