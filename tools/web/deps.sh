#!/usr/bin/env bash
# Builds the browser build's libraries once, from Debian source packages, with Debian's
# emscripten: SDL2, Bullet (collision, dynamics, linear maths), Recast/Detour (with crowd and
# tile cache), SQLite, Dear ImGui (core and the SDL2 / OpenGL ES 3 backends) and stb.
# Header-only libraries (GLM, nlohmann JSON, CLI11) are copied from the installed -dev packages.
#
# Everything lands in a cache folder outside the checkout, keyed by the emscripten version
# and this script, so every checkout and CI run on the machine reuses it:
#   ${XDG_CACHE_HOME:-~/.cache}/quillbark/web/<key>/prefix
# Prints the prefix on its last line. QB_WEB_SOURCES: a folder holding sources that
# `apt-get source` cannot fetch here (Recast), used only as a fallback. QB_WEB_JOBS: parallel jobs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # emcc needs Debian's acorn; nodesource's node does not look there

emver=$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\).*/\1/')
[ -n "$emver" ] || { echo "web deps: emcc not found (run tools/setup.sh --web)" >&2; exit 1; }
key="em$emver-$(sha256sum "$0" | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quillbark/web"
top="$cache/$key"
P="$top/prefix"
if [ -f "$P/.complete" ]; then
  echo "web deps: cached in $P"
  echo "$P"
  exit 0
fi
S="$cache/sources"   # source packages are shared between keys
B="$top/build"
J=${QB_WEB_JOBS:-$(nproc)}
mkdir -p "$S" "$B" "$P/include" "$P/lib"
log() { echo "web deps: $*" >&2; }

# Adds a deb-src twin of every configured archive (same mirror, suites, components) when
# `apt-get source` cannot see source packages yet.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return; fi
  if [ "$(id -u)" -ne 0 ]; then
    log "source packages are not configured; as root, add deb-src lines for your mirror (or run this as root)"
    exit 1
  fi
  local out=/etc/apt/sources.list.d/quillbark-deb-src.sources
  log "adding $out"
  : >"$out"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$out" ] || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/deb-src/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >/etc/apt/sources.list.d/quillbark-deb-src.list
  fi
  apt-get update -qq
}

# fetch SOURCE-PACKAGE DIR-GLOB: unpacks a source package (patches applied) into $S once.
fetch() {
  local pkg=$1 glob=$2
  if compgen -G "$S/$glob" >/dev/null; then return 0; fi
  ensure_deb_src
  log "apt-get source $pkg"
  (cd "$S" && apt-get source -qq "$pkg" >/dev/null) || return 1
}
srcdir() { compgen -G "$S/$1" | grep -v '\.\(tar\|dsc\|orig\)' | head -1; }

fetch libsdl2 'libsdl2-2*'
fetch bullet 'bullet-3*'
fetch sqlite3 'sqlite3-3*'
fetch imgui 'imgui-1*'
if ! fetch recastnavigation 'recastnavigation-1*'; then
  # The sources folder: QB_WEB_SOURCES, else a shared/third_party beside the checkout (or
  # beside the folder of worktrees).
  r=
  for src in ${QB_WEB_SOURCES:-} "$root/../shared/third_party" "$root/../../shared/third_party"; do
    r=$(compgen -G "$src/recastnavigation-*" | head -1 || true)
    [ -z "$r" ] || break
  done
  [ -n "$r" ] || { log "Recast: apt-get source failed and no recastnavigation-* in QB_WEB_SOURCES"; exit 1; }
  log "Recast from $r"
  rm -rf "$S/recastnavigation-src" && cp -r "$r" "$S/recastnavigation-src"
fi
sdl=$(srcdir 'libsdl2-2*'); bullet=$(srcdir 'bullet-3*'); sqlite=$(srcdir 'sqlite3-3*')
imgui=$(srcdir 'imgui-1*'); recast=$(srcdir 'recastnavigation-*')
log "sources: $sdl $bullet $sqlite $imgui $recast"

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_FIND_ROOT_PATH="$P"
        -DCMAKE_C_FLAGS=-fwasm-exceptions -DCMAKE_CXX_FLAGS=-fwasm-exceptions)

log "SDL2"
emcmake cmake -S "$sdl" -B "$B/sdl2" "${common[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
cmake --build "$B/sdl2" -j"$J" >/dev/null && cmake --install "$B/sdl2" >/dev/null

log "Bullet"
emcmake cmake -S "$bullet" -B "$B/bullet" "${common[@]}" -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF >/dev/null
cmake --build "$B/bullet" -j"$J" --target BulletCollision BulletDynamics LinearMath >/dev/null
# Only these three: `cmake --install` wants every Bullet target built.
cp "$B/bullet/src/BulletCollision/libBulletCollision.a" "$B/bullet/src/BulletDynamics/libBulletDynamics.a" \
  "$B/bullet/src/LinearMath/libLinearMath.a" "$P/lib/"
mkdir -p "$P/include/bullet"
(cd "$bullet/src" && cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$P/include/bullet/" &&
  find BulletCollision BulletDynamics LinearMath -name '*.h' -exec cp --parents {} "$P/include/bullet/" \;)

log "Recast/Detour"
emcmake cmake -S "$recast" -B "$B/recast" "${common[@]}" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$B/recast" -j"$J" >/dev/null && cmake --install "$B/recast" >/dev/null

log "SQLite"
# The source package is the full tree: the amalgamation is generated with the host's tools.
mkdir -p "$B/sqlite-host"
if [ ! -f "$B/sqlite-host/sqlite3.c" ]; then
  (cd "$B/sqlite-host" && "$sqlite/configure" --disable-tcl >/dev/null && make -j"$J" sqlite3.c >/dev/null)
fi
emcc -O2 -c "$B/sqlite-host/sqlite3.c" -o "$B/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
  -DSQLITE_DEFAULT_MEMSTATUS=0
rm -f "$P/lib/libsqlite3.a" && emar rcs "$P/lib/libsqlite3.a" "$B/sqlite3.o"
cp "$B/sqlite-host/sqlite3.h" "$B/sqlite-host/sqlite3ext.h" "$P/include/"

log "Dear ImGui"
mkdir -p "$B/imgui" "$P/include/imgui/backends"
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
  em++ -std=c++20 -O2 -fwasm-exceptions -c "$imgui/$f.cpp" -o "$B/imgui/$(basename $f).o" -I"$imgui" \
    -I"$P/include/SDL2" -DIMGUI_IMPL_OPENGL_ES3
done
rm -f "$P/lib/libimgui.a" && emar rcs "$P/lib/libimgui.a" "$B/imgui"/*.o
cp "$imgui"/*.h "$P/include/imgui/"
cp "$imgui/backends/imgui_impl_sdl.h" "$imgui/backends/imgui_impl_opengl3.h" "$P/include/imgui/backends/"

log "stb and header-only libraries"
mkdir -p "$P/include/stb"
cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$P/include/stb/"
printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
  >"$B/stb.c"
emcc -O2 -c "$B/stb.c" -I"$P/include/stb" -o "$B/stb.o"
rm -f "$P/lib/libstb.a" && emar rcs "$P/lib/libstb.a" "$B/stb.o"
for d in glm nlohmann CLI; do
  rm -rf "$P/include/$d" && cp -r "/usr/include/$d" "$P/include/"
done
touch "$P/.complete"
log "done"
echo "$P"
