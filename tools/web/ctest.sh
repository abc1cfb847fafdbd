#!/usr/bin/env bash
# The browser build's CTest cases, in headless Chromium (tools/web/browser.js):
#   ctest.sh scenarios WEB_DIR OUT_DIR   start-up, yard and menu scenarios inside the page,
#                                        then a yard screenshot that must not be blank
#   ctest.sh reload WEB_DIR OUT_DIR      coins saved by one visit, found after the browser
#                                        is closed and started again on the same profile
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
    visits=(scenario=startup_fresh_profile)
    for s in "$root"/tests/scenarios/menu_*.scn; do
      [ -f "$s" ] && visits+=("scenario=$(basename "$s" .scn)")
    done
    visits+=(scenario=yard_walk "shot=$out/yard.png")
    exec "${drive[@]}" "${visits[@]}"
    ;;
  reload)
    exec "${drive[@]}" scenario=web_save_coins relaunch scenario=web_coins_kept
    ;;
  *)
    echo "ctest.sh: unknown case $case" >&2
    exit 2
    ;;
esac
