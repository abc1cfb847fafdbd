#!/usr/bin/env bash
# Quillbark in a browser, from one command: installs Debian's emscripten and Chromium (via
# tools/setup.sh --web), builds the libraries once from Debian source packages into the
# cache folder (tools/web/deps.sh), builds the game with cmake/WebToolchain.cmake and writes
# build/web/: index.html, quillbark.js, quillbark.wasm and quillbark.data (the content).
#
#   tools/web.sh            build
#   tools/web.sh --serve    build, then serve build/web on http://127.0.0.1:${QB_WEB_PORT:-8080}/
#   QB_WEB_SOURCES=DIR      sources apt-get source cannot fetch here (Recast)
set -euo pipefail
cd "$(dirname "$0")/.."
serve=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    *) echo "usage: tools/web.sh [--serve]" >&2; exit 2 ;;
  esac
done
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${QB_WEB_JOBS:-$(nproc)}
[ "$jobs" -le 6 ] || jobs=6

tools/setup.sh --web
prefix=$(QB_WEB_JOBS=$jobs tools/web/deps.sh | tail -1)

cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/WebToolchain.cmake" -DQB_WEB_PREFIX="$prefix" \
  -DQB_BUILD_BENCH=OFF -DQB_WERROR=ON >/dev/null
cmake --build build/web-cmake -j"$jobs"

mkdir -p build/web
for f in index.html quillbark.js quillbark.wasm quillbark.data; do
  cp -p "build/web-cmake/web/$f" build/web/
done
wasm=$(stat -c %s build/web/quillbark.wasm)
total=0
for f in build/web/*; do total=$((total + $(gzip -9c "$f" | wc -c))); done
echo "web: build/web ready (.wasm $((wasm / 1024)) KiB; the first download $((total / 1024)) KiB gzipped)"

if [ "$serve" = 1 ]; then
  port=${QB_WEB_PORT:-8080}
  echo "web: serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
