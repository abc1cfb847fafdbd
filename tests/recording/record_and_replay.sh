#!/usr/bin/env bash
# Records a scenario-driven run with --record, then replays the recording twice, headless:
# each replay must end in the state the recording wrote (its closing expectations).
set -euo pipefail
bin="$1" script="$2" out="$3"
"$bin" --headless --prefs memory --scenario "$script" --record "$out"
grep -q "^input " "$out" || { echo "the recording holds no input"; exit 1; }
grep -q "^expect pos @Player x" "$out" || { echo "the recording holds no end state"; exit 1; }
"$bin" --headless --prefs memory --scenario "$out"
"$bin" --headless --prefs memory --scenario "$out"
