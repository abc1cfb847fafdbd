#!/usr/bin/env bash
# Installs the Debian packages Quillbark builds with, if any are missing.
# As root it runs apt-get; otherwise it prints the one sudo line to run and stops.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  libbullet-dev librecast-dev libglm-dev nlohmann-json3-dev libsqlite3-dev libstb-dev libcli11-dev
  libsdl2-dev libsdl2-mixer-dev libimgui-dev libgles-dev libegl-dev fonts-dejavu-core
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  python3 clang libclang-rt-14-dev
  valgrind
)
# --web: also what the browser build and its tests need (tools/web.sh).
if [ "${1:-}" = "--web" ]; then
  packages+=(emscripten chromium dpkg-dev fonts-dejavu-core)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Quillbark needs these Debian packages. Run:"
  echo "  sudo apt-get install ${missing[*]}"
  exit 1
fi
