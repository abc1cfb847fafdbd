#!/usr/bin/env bash
# Installs what is missing, builds and starts the game. With no display it runs the
# headless demo and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target quillbark
exec build/release/src/app/quillbark "$@"
