#!/usr/bin/env bash
# Renders the docs/ screenshots from the scenarios in tools/screenshots/ (NAME.scn makes
# docs/NAME.png), offscreen: no display or sound card needed. Builds the game first.
#   tools/screenshots.sh            every shot
#   tools/screenshots.sh fight yard only these
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake -S . -B build/land -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/land --target quillbark >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tools/screenshots/*.scn; do names+=("$(basename "$f" .scn)"); done
fi
for name in "${names[@]}"; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/land/src/app/quillbark \
    --scenario "tools/screenshots/$name.scn" --screenshot "docs/$name.png"
  echo "docs/$name.png"
done
