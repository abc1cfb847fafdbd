#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. QB_SANITIZE=ON (the default in CI)
# builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
sanitize="${QB_SANITIZE:-OFF}"
dir="build/test-$( [ "$sanitize" = ON ] && echo asan || echo debug )"
werror="${QB_WERROR:-OFF}"
# QB_WEB_DIR: a browser build (tools/web.sh) to test in Chromium as well; unset, skipped.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE="$sanitize" -DQB_WERROR="$werror" \
  -DQB_WEB_DIR="${QB_WEB_DIR:-}" --log-level=WARNING >/dev/null
cmake --build "$dir" -- --quiet | { grep -vx "ninja: no work to do." || true; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Tests run headless: no window, no sound card, no network, a fresh settings file.
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export XDG_DATA_HOME="$(mktemp -d)"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
