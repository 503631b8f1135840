#!/usr/bin/env bash
# Writes a picture of every level into docs/levels/, as the game shows it when the scripted driver
# passes the level's first checkpoint gate: the lessons (Level01.png ..), the city (City.png, a few
# seconds after the car spawns: free ride has no gates) and every level of the three stunt modes
# (MegaRamp01.png .., Break01.png .., Parking01.png ..). Levels the content lacks are skipped with a
# message; the command ends with a non-zero status when a level that exists gives no picture (after
# the others). The game runs in 640 x 360 windows on one virtual display (xvfb-run), JOBS at a time
# (default 3); the pictures are small enough to commit.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${ROADWISE_LEVEL_SHOTS:-}" ]; then
  tools/setup.sh
  tools/build.sh >/dev/null
  ROADWISE_LEVEL_SHOTS=1 exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$@"
fi

out=docs/levels
# Pictures of levels the content no longer has go too.
mkdir -p "$out"
rm -f "$out"/*.png

# One line per level: picture name, scene, mode code, level number, when to take the picture.
levels() {
  python3 - <<'EOF'
import json, sys
scenes = json.load(open("Content/Scenes/BuildOrder.json"))["scenes"]
levels = json.load(open("Content/Levels.json"))
def skip(what):
    print("skipped: " + what, file=sys.stderr)
for n in range(1, 16):
    if "Level%d" % n in scenes:
        print("Level%02d Level%d 0 %d checkpoint" % (n, n, n))
    else:
        skip("Level%d is not in Content/Scenes/BuildOrder.json" % n)
if "GameScene" in scenes:
    print("City GameScene 2 0 5")
else:
    skip("the city GameScene is not in Content/Scenes/BuildOrder.json")
for key, name, scene, mode, count in [("megaRamp", "MegaRamp", "MegaRampScene", -1, 40),
                                      ("breakMode", "Break", "BreakGameScene", -2, 15),
                                      ("parking", "Parking", "ParkingScene", -3, 15)]:
    have = levels.get(key, {}).get("levels", 0) if scene in scenes else 0
    for n in range(1, count + 1):
        if n <= have:
            print("%s%02d %s %d %d checkpoint" % (name, n, scene, mode, n))
        else:
            skip("%s level %d is not in the content" % (name, n))
EOF
}

shoot() {
  local name=$1 scene=$2 mode=$3 level=$4 at=$5
  local data
  data=$(mktemp -d)
  local prefs=(build/bin/roadwise prefs --data-dir "$data" set)
  "${prefs[@]}" FirstStart 1 --type int
  "${prefs[@]}" firstCarUnlocked 1 --type int
  "${prefs[@]}" currentSelectedCar 15 --type int
  "${prefs[@]}" drivername Roadwise --type string
  "${prefs[@]}" GameplayType "$mode" --type int
  if [ "$level" -gt 0 ]; then "${prefs[@]}" "${mode}_currentLevel" "$level" --type int; fi
  local status=0
  LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ROADWISE_QUALITY=High build/bin/roadwise \
    --scene "$scene" --data-dir "$data" --window-size 640x360 --frame-dt 0.1 --autopilot good \
    --screenshot "$out/$name.png" --at "$at" >"$data/out.txt" 2>"$data/errors.txt" || status=$?
  if [ "$status" -eq 0 ]; then
    echo "$out/$name.png"
  else
    echo "failed: $name ($scene): $(tail -n 1 "$data/errors.txt")" >&2
  fi
  rm -rf "$data"
  return $((status == 0 ? 0 : 1))
}
export -f shoot
export out

levels | xargs -P "${JOBS:-3}" -L 1 bash -c 'shoot "$@"' _
