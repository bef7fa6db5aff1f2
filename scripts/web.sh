#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly + WebGL 2) and serves it on this machine.
#
#   bash scripts/web.sh              set up, build, then serve on http://127.0.0.1:8080/
#   bash scripts/web.sh --port N     serve on port N
#   bash scripts/web.sh --no-serve   build only (the page is in build/web/src/app/cubepaint)
#
# 1. scripts/setup.sh: the Debian packages (emscripten among them);
# 2. scripts/web-libs.sh: SDL2, SDL2_mixer, FreeType, zlib, libpng and giflib for WebAssembly
#    from Debian's sources, into a cache outside the clone that is reused while the package
#    versions stay the same;
# 3. the desktop release build makes the assets (converted models, catalogue pictures,
#    sounds): its tools run on this machine;
# 4. the browser build in build/web: index.html, index.js, index.wasm and index.data, which
#    any static file host can serve (no special headers needed).
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port=$2; shift 2 ;;
    --port=*) port=${1#--port=}; shift ;;
    --no-serve) serve=0; shift ;;
    *) echo "web.sh: unknown option $1 (see the top of scripts/web.sh)" >&2; exit 2 ;;
  esac
done
jobs=${CUBEPAINT_WEB_JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash scripts/setup.sh

echo "== web: libraries"
prefix=$(CUBEPAINT_WEB_JOBS=$jobs bash scripts/web-libs.sh | tail -1)

echo "== web: assets (desktop release build)"
# The same configuration as the test command's release build, so neither rebuilds the other.
cmake --preset release -DCUBEPAINT_TESTS=OFF >/dev/null
cmake --build --preset release -j "$jobs" --target cubepaint_models cubepaint_model_pictures cubepaint_sounds

echo "== web: the game"
cmake -S . -B build/web -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DCMAKE_BUILD_TYPE=Release \
  -DCUBEPAINT_WEB_PREFIX="$prefix" -DCUBEPAINT_WEB_ASSETS="$PWD/build/release/assets" >/dev/null
cmake --build build/web -j "$jobs" --target cubepaint
page=build/web/src/app/cubepaint
echo "web: the page is in $page (index.html, index.js, index.wasm, index.data)"

if [ $serve = 1 ]; then
  echo "Cubepaint: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$page"
fi
