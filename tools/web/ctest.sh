#!/usr/bin/env bash
# The browser build's CTest cases, in headless Chromium (tools/web/browser.js):
#   ctest.sh scenarios WEB_DIR OUT_DIR   start-up, menu and yard scenarios inside the page,
#                                        then a yard screenshot that must not be blank
#   ctest.sh reload WEB_DIR OUT_DIR      coins saved by one visit, found after the browser
#                                        is closed and started again on the same profile
#   ctest.sh gesture WEB_DIR OUT_DIR     sound starts on the first tap (not before), and a
#                                        phone's first touch goes full screen; the page
#                                        tells the game it is on a phone
# Exit 77 (CTest: skipped, with the reason printed) when no browser build is configured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
case=$1 dir=$2 out=$3
if [ -z "$dir" ]; then
  echo "SKIPPED: no browser build is configured. Build one with tools/web.sh and configure this"
  echo "build with -DQB_WEB_DIR=$root/build/web (.ci/run does both)."
  exit 77
fi
for f in index.html quillbark.js quillbark.wasm quillbark.data; do
  if [ ! -f "$dir/$f" ]; then
    echo "FAILED: QB_WEB_DIR is $dir but $f is missing there: run tools/web.sh"
    exit 1
  fi
done
for tool in node chromium; do
  command -v "$tool" >/dev/null || { echo "FAILED: $tool is not installed (tools/setup.sh --web)"; exit 1; }
done
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# A small window keeps the software-rendered frames quick; the scenarios count game frames.
drive=(node "$here/browser.js" --dir "$dir" --profile "$profile" --size 640x360 --timeout 400)
case "$case" in
  scenarios)
    # The start-up screen into the menu, the menu's strip bought and played through the
    # loading screen, the menu's Rate and Share buttons with keyboard focus (Tab, Escape,
    # Enter) in the share dialog and the menu, the dog walking in the yard. (Scenarios that
    # tap at pixel positions of a 1280 x 720 screen are left to the headless suite: this
    # window is smaller.)
    exec "${drive[@]}" scenario=startup_fresh_profile scenario=menu_strip_buy_play \
      scenario=menu_rate_share scenario=yard_walk "shot=$out/yard.png" \
      scenario=web_desktop_controls
    ;;
  reload)
    exec "${drive[@]}" scenario=web_save_coins relaunch scenario=web_coins_kept
    ;;
  gesture)
    # As in a normal browser, sound waits for the player: suspended until the first tap,
    # resumed by it (Module.qbAudioResumed is set only by that resume), with time running on
    # the sound clock; a phone's first touch also takes the page full screen.
    audio='Module.SDL2 && Module.SDL2.audioContext'
    # Before that, the page tells the game it is on a phone (the controls card shows touch).
    exec node "$here/browser.js" --dir "$dir" --profile "$profile" --size 844x390 --touch \
      --gesture-sound --timeout 400 scenario=web_phone_controls \
      play wait=1 "before=[$audio.state, document.fullscreenElement !== null]" tap=5,200 \
      "after=[$audio.state, Module.qbFullscreen, document.fullscreenElement !== null]" \
      "expect=Module.qbAudioResumed === 'running' && $audio.currentTime > 0 && \
        Module.qbFullscreen === 'entered' && document.fullscreenElement !== null"
    ;;
  *)
    echo "ctest.sh: unknown case $case" >&2
    exit 2
    ;;
esac
