#!/usr/bin/env bash
# Renders the picture of each car the offers hand out (Scripts/Garage/OfferedCars.h),
# Content/Pictures/Cars/<id>.png (360 x 240), as the garage camera shows it on the turntable, in a
# window on a virtual display. Run it after changing an offered car's model or the list, and commit the
# pictures; the offer windows show them.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ROADWISE_OFFER_SHOTS:-}" ]; then
  tools/setup.sh
  tools/build.sh >/dev/null
  ROADWISE_OFFER_SHOTS=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi
mkdir -p Content/Pictures/Cars
script=$(mktemp)
trap 'rm -f "$script"' EXIT
echo '{"at": 0.5, "scene": "Menu", "do": "call", "object": "Canvas", "component": "MenuScreens", "op": "ShowGarage", "args": []}' >"$script"
for id in $(grep -o '= "[a-z0-9-]*"' Scripts/Garage/OfferedCars.h | tr -d '= "'); do
  index=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["index"])' "Content/Cars/$id.json")
  data=$(mktemp -d)
  build/bin/roadwise --headless --until-scene Level1 --seconds 10 --data-dir "$data" >/dev/null
  for key in "currentSelectedCar $index" "carUnlocked$index 1" "firstCarUnlocked 1"; do
    # shellcheck disable=SC2086
    build/bin/roadwise prefs set $key --type int --data-dir "$data" >/dev/null
  done
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ROADWISE_QUALITY=High build/bin/roadwise --scene Menu \
    --view GarageCamera --window-size 360x240 --frame-dt 0.1 --at 1.5 --script "$script" \
    --screenshot "Content/Pictures/Cars/$id.png" --data-dir "$data" >/dev/null
  rm -rf "$data"
  echo "Content/Pictures/Cars/$id.png"
done
