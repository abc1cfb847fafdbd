#!/usr/bin/env bash
# A run started in a scene named on the command line (--scene Park) and recorded, replayed
# twice headless: each replay ends where the recorded dog stood, to 0.1 mm.
set -euo pipefail
bin="$1" script="$2" out="$3"
"$bin" --headless --prefs memory --scene Park --scenario "$script" --record "$out"
grep -q "^start-over-in Park " "$out" || { echo "no start-over-in line in $out"; exit 1; }
read -r x y z < <(sed -n 's/^# dog at //p' "$out")
printf 'expect pos @Player x == %s\nexpect pos @Player y == %s\nexpect pos @Player z == %s\n' \
    "$x" "$y" "$z" >>"$out"
"$bin" --headless --prefs memory --scenario "$out"
"$bin" --headless --prefs memory --scenario "$out"
