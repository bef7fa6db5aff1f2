#!/usr/bin/env bash
# Sets up, builds (release) and runs the game on its bundled content, then the interactive demo
# scene: in a window when there is a display, otherwise headless with screenshots in the folder
# it prints. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bin=build/release/src/app

"$bin/cubepaint/cubepaint" "$@"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "run: the demo scene opens in a window (drag to orbit, wheel or Ctrl-drag to zoom, Escape quits)"
  "$bin/demo/cubepaint-demo"
else
  shots=build/screenshots
  mkdir -p "$shots"
  SDL_VIDEODRIVER=offscreen "$bin/demo/cubepaint-demo" --headless --frames 40 \
    --screenshot 5:"$shots/demo.png" --screenshot 39:"$shots/demo-later.png"
  echo "run: no display; screenshots of the demo scene are in $shots/"
fi
