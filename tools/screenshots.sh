#!/usr/bin/env bash
# Renders the docs/ screenshots from the scenarios in tools/screenshots/ (NAME.scn makes
# docs/NAME.png), offscreen: no display or sound card needed. Builds the game first.
#   tools/screenshots.sh            every shot
#   tools/screenshots.sh fight yard only these
# Every docs/*.png comes from here, except the browser build's docs/web-*.png, which
# tools/web/browser.js takes (docs/web.md shows the commands); the script names any other
# picture in docs/ that no scenario makes.
set -euo pipefail
cd "$(dirname "$0")/.."
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
if [ ! -f build/land/build.ninja ]; then
  cmake -S . -B build/land -G Ninja -DCMAKE_BUILD_TYPE=Debug --log-level=WARNING >/dev/null
fi
cmake --build build/land --target quillbark -- --quiet | { grep -vx "ninja: no work to do." || true; }
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in tools/screenshots/*.scn; do names+=("$(basename "$f" .scn)"); done
fi
# One shot, written beside its old picture (on fresh settings, as the shot.* tests run: never
# the developer's own profile) and moved over it only when the run passes.
shot() {
  local name=$1 new="docs/.$1.new.png"
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/land/src/app/quillbark --prefs memory \
      --scenario "tools/screenshots/$name.scn" --screenshot "$new" 2>"$new.log"; then
    mv "$new" "docs/$name.png"
    echo "docs/$name.png"
    grep -v "no enabled AudioListener" "$new.log" >&2 || true
    rm -f "$new.log"
  else
    echo "docs/$name.png: FAILED" >&2
    cat "$new.log" >&2
    rm -f "$new" "$new.log"
    return 1
  fi
}
export -f shot
# QB_SHOT_JOBS (default 3) shots render at once.
printf '%s\n' "${names[@]}" | xargs -P "${QB_SHOT_JOBS:-3}" -I{} bash -c 'shot {}'
for f in docs/*.png; do
  name=$(basename "$f" .png)
  case "$name" in web-*) continue ;; esac
  [ -f "tools/screenshots/$name.scn" ] || echo "$f: no tools/screenshots/$name.scn makes it" >&2
done
