#!/usr/bin/env bash
# Peak memory against the number of frames drawn, for every scene: each scene is started
# with `--scene NAME --screenshot FILE --frames N` (drawn offscreen, no display or sound
# card) for each N, and the process's peak resident set is printed as a Markdown table.
# A scene whose peak grows with N holds on to something per frame.
#   bench/peak_memory.sh                     every scene, 100 / 1000 / 5000 frames
#   bench/peak_memory.sh 100 1000 -- Park    only these counts and scenes
# QB_BENCH_SIZE=WxH (default 320x180: the leak showed at any size, small frames draw faster),
# QB_BENCH_JOBS (default 3) runs that many at once. Uses the Release build, building it first.
# Prints the machine's load average beside the table: the figures are memory, not time.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=() scenes=()
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then shift; scenes=("$@"); break; fi
  frames+=("$1"); shift
done
[ ${#frames[@]} -gt 0 ] || frames=(100 1000 5000)
if [ ${#scenes[@]} -eq 0 ]; then
  for f in content/scenes/*.json; do scenes+=("$(basename "$f" .json)"); done
fi
size="${QB_BENCH_SIZE:-320x180}"
jobs="${QB_BENCH_JOBS:-3}"
# QB_BENCH_GAME: a built quillbark to measure instead of building the Release one.
game="${QB_BENCH_GAME:-}"
if [ -z "$game" ]; then
  build=build/release
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release --log-level=WARNING >/dev/null
  fi
  cmake --build "$build" --target quillbark -- --quiet | { grep -vx "ninja: no work to do." || true; }
  game="$build/src/app/quillbark"
fi
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# One run: writes its peak resident set (MB) to $out/SCENE.N ("failed" if the run failed).
run() {
  local scene=$1 n=$2
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f "%M" -o "$out/$scene.$n.kb" \
      "$game" --prefs memory --scene "$scene" --screenshot "$out/$scene.$n.png" --frames "$n" \
      --width "${size%x*}" --height "${size#*x}" >/dev/null 2>&1; then
    echo "$(( $(tail -1 "$out/$scene.$n.kb") / 1024 ))" > "$out/$scene.$n"
  else
    echo failed > "$out/$scene.$n"
  fi
}
export -f run
export game out size
for scene in "${scenes[@]}"; do for n in "${frames[@]}"; do echo "$scene $n"; done; done |
  xargs -P "$jobs" -L 1 bash -c 'run "$0" "$1"'

echo "frames drawn at $size, $(nproc) cores, load average $(cut -d" " -f1-3 /proc/loadavg)"
echo
# The first count shows start-up (not everything has been drawn yet); the spread over the
# later counts is what would show growth.
header="| scene |" rule="|---|"
for n in "${frames[@]}"; do header+=" $n frames (MB) |"; rule+="---|"; done
later=("${frames[@]:1}")
[ ${#later[@]} -gt 0 ] || later=("${frames[@]}")
echo "$header spread from ${later[0]} frames on (MB) |"; echo "$rule---|"
for scene in "${scenes[@]}"; do
  row="| $scene |" lo= hi=
  for n in "${frames[@]}"; do row+=" $(cat "$out/$scene.$n") |"; done
  for n in "${later[@]}"; do
    mb=$(cat "$out/$scene.$n")
    [ "$mb" != failed ] || continue
    [ -n "$lo" ] && [ "$mb" -ge "$lo" ] || lo=$mb
    [ -n "$hi" ] && [ "$mb" -le "$hi" ] || hi=$mb
  done
  echo "$row $(( ${hi:-0} - ${lo:-0} )) |"
done
