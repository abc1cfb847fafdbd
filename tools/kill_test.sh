#!/usr/bin/env bash
# Kill-safety of the stored settings: starts the headless game writing coins in a storm
# (with scene loads, so kills also land inside checkpoints), kills it with SIGKILL after a
# random time, and checks the profile after each kill: the game opens it without damage or
# complaint, SQLite's integrity check passes, the two keys written in order agree, and no
# write is lost (the coins never go back).
# Usage: tools/kill_test.sh [KILLS] [QUILLBARK] — CI runs a handful; run 400 by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-5}"
game="${2:-build/land/src/app/quillbark}"
[ -x "$game" ] || { echo "kill_test.sh: no game binary at $game"; exit 1; }
work="$(mktemp -d /tmp/qb-kill-XXXXXX)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/data"
export QB_CONTENT_DIR="${QB_CONTENT_DIR:-$PWD/content}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
profile="$work/profile.db"
RANDOM=${QB_KILL_SEED:-17}
base=0 before=0 failures=0
for ((k = 1; k <= kills; k++)); do
  # The writer: each coin is written, then the same number under "Last", in that order.
  script="$work/write.scn"
  awk -v base="$base" 'BEGIN {
    print "scene Yard"
    for (i = base + 1; i <= base + 200000; i++) {
      print "set prefs int GameCoins " i
      print "set prefs string Last " i
      if (i % 25 == 0) print "frames 1"
      if (i % 1500 == 0) print "scene " ((int(i / 1500) % 2 == 0) ? "Yard" : "Park")
    }
  }' > "$script"
  "$game" --headless --prefs "$profile" --scenario "$script" > "$work/write.log" 2>&1 &
  pid=$!
  ms=$((300 + RANDOM % 1700))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # The game opens the profile as a player's next start would.
  printf 'expect prefs int GameCoins >= %d\n' "$before" > "$work/check.scn"
  if ! "$game" --headless --prefs "$profile" --scenario "$work/check.scn" > "$work/check.log" 2>&1 ||
     grep -Eq 'damaged|kept aside|cannot be saved|wrong type|not a profile' "$work/check.log"; then
    echo "kill $k: the profile did not open cleanly:"; cat "$work/check.log" | tail -5
    failures=$((failures + 1)); break
  fi
  read -r ok coins last < <(python3 - "$profile" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
ok = db.execute("PRAGMA integrity_check").fetchone()[0]
def get(k, col):
    r = db.execute(f"SELECT {col} FROM settings WHERE key=?", (k,)).fetchone()
    return r[0] if r else 0
print(ok, get("GameCoins", "ivalue"), int(get("Last", "svalue") or 0))
PY
)
  if [ "$ok" != ok ] || [ "$coins" -lt "$before" ] ||
     { [ "$coins" != "$last" ] && [ "$coins" != $((last + 1)) ]; }; then
    echo "kill $k: integrity $ok, GameCoins $coins, Last $last, coins before $before"
    failures=$((failures + 1)); break
  fi
  echo "kill $k: profile sound, $((coins - before)) coins written before the kill"
  # The next writer starts after the last pair written whole, so the pair stays in step.
  before=$coins base=$last
done
echo "kill-safety: $((kills - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
