#!/usr/bin/env bash
# A damaged start keeps its profile aside; the restore panel lists it (and an older one)
# with their dates, restores it, keeps the current profile aside too, and the game shows the
# restored coins. Nothing outside the profile's folder is ever listed; the kept-aside files
# stay byte for byte as they were.
set -euo pipefail
bin="$1" here="$2" work="$3"
rm -rf "$work" && mkdir -p "$work/older" "$work/outside"

profile() { # FILE COINS LEVEL: a profile with progress, then one page of its key index damaged
    sed -e "s/%COINS%/$2/" -e "s/%LEVEL%/$3/" "$here/make_profile.scn" >"$work/make.scn"
    "$bin" --headless --prefs "$1" --scenario "$work/make.scn" >/dev/null
    [ ! -e "$1-wal" ] || { echo "the profile's log was not folded in"; exit 1; }
    # Page 3 (4 KiB pages) holds the key index: its first 200 bytes overwritten.
    head -c 200 /dev/zero | tr '\0' '\377' | dd of="$1" bs=1 seek=8192 conv=notrunc status=none
}

profile "$work/older/profile.db" 300 2
cp "$work/older/profile.db" "$work/profile.db.corrupt-20251103-091500"

# The damaged start: kept aside, every row salvaged into a fresh profile; then play on to 50.
profile "$work/profile.db" 777 7
printf 'expect prefs int GameCoins == 777\nset prefs int GameCoins 50\n' >"$work/start.scn"
"$bin" --headless --prefs "$work/profile.db" --scenario "$work/start.scn"
kept=$(ls "$work"/profile.db.corrupt-2* | grep -v -e 20251103 -e '-wal$' -e '-shm$')
for suffix in "" -wal -shm; do
    [ ! -e "$kept$suffix" ] || mv "$kept$suffix" "$work/profile.db.corrupt-20261224-183005$suffix"
done

# What must never be listed or read: a link leading outside, a folder, a name that is no stamp.
echo "not a profile" >"$work/outside/secret"
ln -s "$work/outside/secret" "$work/profile.db.corrupt-20270101-000000"
mkdir "$work/profile.db.corrupt-20270202-000000"
cp "$work/profile.db.corrupt-20251103-091500" "$work/profile.db.corrupt-2027"
sums() { sha256sum "$work/profile.db.corrupt-20261224-183005" "$work/profile.db.corrupt-20251103-091500" "$work/outside/secret"; }
before=$(sums)

"$bin" --headless --prefs "$work/profile.db" --scenario "$here/restore_kept_aside.scn"

[ "$(sums)" = "$before" ] || { echo "a kept-aside file changed"; exit 1; }
n=$(ls "$work"/profile.db.replaced-* | grep -cv -- '-wal$\|-shm$')
[ "$n" = 2 ] || { echo "expected the two replaced profiles kept aside, found $n"; exit 1; }
