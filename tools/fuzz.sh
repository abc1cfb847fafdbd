#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer, ASan and UBSan, and runs each
# for SECONDS (default 60) on a corpus seeded from content/ and tests/. Crashes land in
# build/fuzz/crashes/ and fail the run. Usage: tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
shift || true
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (tools/setup.sh installs clang and libclang-rt-14-dev)"
  exit 1
fi
dir=build/fuzz
export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-$(command -v ccache || true)}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQB_FUZZ=ON -DQB_BUILD_DESKTOP=OFF -DQB_BUILD_BENCH=OFF >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(scene animator scenario settings quest puzzle_picture)
present=()
for t in "${targets[@]}"; do
  [ -f "tests/fuzz/fuzz_$t.cpp" ] && present+=("$t")
done
cmake --build "$dir" -j "${QB_JOBS:-$(nproc)}" --target "${present[@]/#/fuzz_}"

# Seeds: the game's own files of each kind.
seed() { # target files...
  local c="$dir/corpus/$1"; shift
  mkdir -p "$c"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$c/" 2>/dev/null || true; done
}
seed scene content/scenes/*.json $(find content/resources -name '*.json' -not -path '*Animators*')
seed animator content/resources/Animators/*.json
seed scenario tests/scenarios/*.scn
seed settings tests/fuzz/seeds/settings/*
seed quest $(find content/resources/Quests -name '*.json' 2>/dev/null)
mkdir -p "$dir/corpus/puzzle_picture"
for f in content/resources/PuzzleTexture/*.png; do
  [ -f "$f" ] || continue
  n=$(basename "$f" .png)
  [ -f "$dir/corpus/puzzle_picture/$n" ] || { printf '%s\n' "$n"; cat "$f"; } > "$dir/corpus/puzzle_picture/$n"
done

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$(mktemp -d)"
mkdir -p "$dir/crashes"
passed=0 failed=0
for t in "${present[@]}"; do
  log="$dir/fuzz_$t.log"
  echo "fuzz: $t for ${secs}s"
  if "$dir/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=20 -rss_limit_mb=4096 \
      -print_final_stats=1 -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" >"$log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $t: $runs inputs, no crash"
    passed=$((passed + 1))
  else
    echo "fuzz: $t FOUND A CRASH (log: $log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 || true
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
