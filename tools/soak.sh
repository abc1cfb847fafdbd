#!/usr/bin/env bash
# Soak: drives every scene of the build list with random input (stick, the four buttons,
# taps, drags) for FRAMES frames each (bounded), under the sanitizers, and fails on any
# crash or sanitizer report. The input is seeded (QB_SOAK_SEED), so a failure replays.
# Usage: tools/soak.sh [FRAMES] [QUILLBARK] — default 600 frames, the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-600}"
game="${2:-build/test-asan/src/app/quillbark}"
[ -x "$game" ] || { echo "soak.sh: no game binary at $game (build it with QB_SANITIZE=ON tools/test.sh)"; exit 1; }
work="$(mktemp -d /tmp/qb-soak-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
export QB_CONTENT_DIR="${QB_CONTENT_DIR:-$PWD/content}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
RANDOM=${QB_SOAK_SEED:-5}
scenes=$(python3 -c 'import json,sys; print(" ".join(json.load(open("content/build.json"))["scenes"]))')
passed=0 failed=0 total=0
for scene in $scenes; do
  script="$work/$scene.scn"
  {
    echo "seed $RANDOM"
    echo "scene $scene"
    n=0
    while [ "$n" -lt "$frames" ]; do
      case $((RANDOM % 6)) in
        0) printf 'stick %s %s\n' "$(( RANDOM % 3 - 1 ))" "$(( RANDOM % 3 - 1 ))" ;;
        1) echo "release $((RANDOM % 4 + 1))" ;;
        2) echo "tap $((RANDOM % 1280)) $((RANDOM % 720))" ;;
        3) x=$((RANDOM % 1280)) y=$((RANDOM % 720))
           echo "touch begin $x $y"; echo "frames 1"
           echo "touch move $(( (x + RANDOM % 400) % 1280 )) $(( (y + RANDOM % 200) % 720 ))"
           echo "frames 1"; echo "touch end $x $y"; n=$((n + 2)) ;;
        *) k=$((RANDOM % 20 + 1)); echo "frames $k"; n=$((n + k)) ;;
      esac
    done
  } > "$script"
  total=$((total + frames))
  if "$game" --headless --prefs memory --scenario "$script" > "$work/$scene.log" 2>&1 &&
     ! grep -Eq 'runtime error|AddressSanitizer|LeakSanitizer' "$work/$scene.log"; then
    echo "soak: $scene: $frames frames, clean"
    passed=$((passed + 1))
  else
    echo "soak: $scene FAILED (script kept as build/soak-$scene.scn):"
    mkdir -p build && cp "$script" "build/soak-$scene.scn"
    grep -E 'runtime error|ERROR|SUMMARY|failed|error' "$work/$scene.log" | head -20 || true
    failed=$((failed + 1))
  fi
done
echo "soak: $total frames over $((passed + failed)) scenes"
echo "soak: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
