#!/usr/bin/env bash
# Fails when a source file under DIR (default: src/) calls std::to_chars outside the game's
# own float formatter (src/engine/core/ShortestFloat.*). The browser toolchain's standard
# library has no floating-point to_chars, so a new caller would break only the browser build;
# this check breaks every build's test run instead. An integer call is fine: mark its line
# with the comment "// integer to_chars". Comment lines are not calls.
#
#   tools/check_to_chars.sh [DIR]
set -euo pipefail
dir=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
[ -d "$dir" ] || { echo "check_to_chars: no folder $dir" >&2; exit 2; }
found=$(grep -rnwI --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.inl' \
          -e 'to_chars' "$dir" |
        grep -v -E '/engine/core/ShortestFloat\.(h|cpp):' |
        grep -v -E '^[^:]+:[0-9]+:[[:space:]]*(//|\*|/\*)' |
        grep -v -F '// integer to_chars' || true)
if [ -n "$found" ]; then
  echo "std::to_chars outside qb::ShortestText (the browser build has no floating-point"
  echo "to_chars: use qb::ShortestText for floats; mark an integer call \"// integer to_chars\"):"
  echo "$found"
  exit 1
fi
echo "check_to_chars: no stray to_chars callers under $dir"
