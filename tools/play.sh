#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. With no display it runs the
# headless demo and says so. Every argument is passed on to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# Quiet: only warnings and errors show, not every step.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release --log-level=WARNING >/dev/null
cmake --build build/release --target quillbark -- --quiet | { grep -vx "ninja: no work to do." || true; }
exec build/release/src/app/quillbark "$@"
