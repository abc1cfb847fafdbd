#!/usr/bin/env bash
# Renders the pictures of the outdoor scenes that the main menu and the scene selection show
# (content/resources/Menu/<Scene>.png) with the game's own renderer, offscreen: one scenario
# per scene in tools/menu_pictures/ (load the scene, hide the HUD, a few frames).
# Run after building: tools/make_menu_pictures.sh [path/to/quillbark]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bin=${1:-$root/build/land/src/app/quillbark}
export QB_CONTENT_DIR="$root/content" SDL_AUDIODRIVER=dummy
for scn in "$here"/menu_pictures/*.scn; do
  name=$(basename "$scn" .scn)
  "$bin" --prefs memory --scenario "$scn" --width 1040 --height 460 \
    --screenshot "$root/content/resources/Menu/$name.png"
done
