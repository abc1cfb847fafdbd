#!/usr/bin/env bash
# Every figure the speed goals are checked against, from one run on one build, one after
# the other so no measurement competes with another: the town workload against its floor
# (interleaved, pinned, with instruction counts), every scene's load and the settings
# writes of a scene-switching game run, and the desktop start-up with its heap split.
# Usage: bench/all.sh [BUILD_DIR (default build-rel)] [ROUNDS (default 7)] > figures.md
# (QB_TOWN_LAYOUT names the shared town layout when it is not at ../shared beside the checkout)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-rel}
rounds=${2:-7}
layout=${QB_TOWN_LAYOUT:-"$here/../../shared/bench/town_layout.txt"}
[ -f "$layout" ] || layout=""
echo "# Speed figures, $(date -u '+%Y-%m-%d %H:%M UTC'), $(git -C "$here" rev-parse --short HEAD)"
echo
echo "Machine: $(nproc) processors, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "## Town workload against its floor"
echo
"$here/town_compare.py" --build "$build" ${layout:+--layout-file "$layout"} \
    --rounds "$rounds" --cpu "$(( $(nproc) - 2 ))" --jobs 4
echo
echo "## Scene loads and settings writes"
echo
"$here/game_run.py" --build "$build" --runs 3 --rounds 10
echo
echo "## Desktop start-up and memory"
echo
"$here/startup.py" --build "$build" --rounds "$rounds"
echo
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
