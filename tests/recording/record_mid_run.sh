#!/usr/bin/env bash
# A recording begun mid-run (the record key, F9 on the desktop) after uneven frames, replayed
# twice headless: each replay must end in the recorded state, and at the very spot the
# recorded dog stood (to 0.1 mm), so nothing of the run before the key leaks in.
set -euo pipefail
bin="$1" script="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
export XDG_DATA_HOME="$work/data"
"$bin" --headless --prefs memory --scenario "$script"
rec=$(ls "$work"/data/quillbark/recordings/recording-*.scn | head -n 1)
grep -q "^start-over-in Park " "$rec" || { echo "no start-over-in line in $rec"; exit 1; }
grep -q "^input key W down" "$rec" || { echo "the recording holds no input"; exit 1; }
grep -q "^expect pos @Player x" "$rec" || { echo "the recording holds no end state"; exit 1; }
read -r x y z < <(sed -n 's/^# dog at //p' "$rec")
cp "$rec" "$work/exact.scn"
printf 'expect pos @Player x == %s\nexpect pos @Player y == %s\nexpect pos @Player z == %s\n' \
    "$x" "$y" "$z" >>"$work/exact.scn"
"$bin" --headless --prefs memory --scenario "$work/exact.scn"
"$bin" --headless --prefs memory --scenario "$work/exact.scn"
