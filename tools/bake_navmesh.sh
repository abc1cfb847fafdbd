#!/usr/bin/env bash
# Bakes the navigation mesh of every scene in the build list into content/navmesh/, so that
# a player's first load of a scene reads its mesh instead of baking it. Run it after
# changing a scene's static geometry and commit the files: a file that no longer matches
# its scene is harmless (the game sees that, bakes, and keeps its own copy in the data
# folder) but costs the bake again on every first load.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target quillbark >/dev/null
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rm -f content/navmesh/*.navmesh
scenes=$(python3 -c 'import json; print(" ".join(json.load(open("content/build.json"))["scenes"]))')
for scene in $scenes; do
  XDG_DATA_HOME="$tmp" build/release/src/app/quillbark --headless --prefs memory \
    --scene "$scene" --frames 1 --verbose 2>&1 | grep "Navigation mesh" || true
done
mkdir -p content/navmesh
if compgen -G "$tmp/quillbark/navmesh/*.navmesh" >/dev/null; then
  cp "$tmp"/quillbark/navmesh/*.navmesh content/navmesh/
fi
ls -l content/navmesh/
