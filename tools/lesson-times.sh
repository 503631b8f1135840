#!/usr/bin/env bash
# The machine time (user + system CPU) the headless game takes to play every lesson with the
# careful scripted driver, one lesson after another on one core, and whether each run ended with no
# failure. Each run plays 300 s of game time (the longest lesson finishes well inside it).
#
#   tools/lesson-times.sh [CORE]     (after tools/build.sh; CORE defaults to 0)
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lessons=$(python3 -c 'import json; print(len(json.load(open("Content/Levels.json"))["lessons"]))')
total=0
for n in $(seq 1 "$lessons"); do
  data=$work/$n
  for pair in "FirstStart 1" "currentSelectedCar 15" "firstCarUnlocked 1" "0_currentLevel $n" \
              "0_LevelFinished $((n - 1))"; do
    read -r key value <<<"$pair"
    build/bin/roadwise prefs --data-dir "$data" set "$key" "$value" --type int >/dev/null
  done
  TIMEFORMAT='%U %S'
  { time taskset -c "$core" build/bin/roadwise --headless --scene "Level$n" --data-dir "$data" \
      --autopilot good --seconds 300 >"$work/run.log"; } 2>"$work/time"
  seconds=$(awk '{print $1 + $2}' "$work/time")
  failures=$(grep '"event":"summary"' "$work/run.log" | sed -n 's/.*"warningsNbr":\([0-9-]*\).*/\1/p')
  printf 'Level%-3s %6.2f s  failures %s\n' "$n" "$seconds" "${failures:-?}"
  total=$(awk -v a="$total" -v b="$seconds" 'BEGIN {print a + b}')
done
printf 'all     %6.2f s\n' "$total"
