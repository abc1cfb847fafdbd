#!/usr/bin/env bash
# The saved tick needs a profile file (an in-memory store saves nothing): a fresh one here.
set -euo pipefail
bin="$1" script="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
"$bin" --headless --prefs "$work/profile.db" --scenario "$script"
